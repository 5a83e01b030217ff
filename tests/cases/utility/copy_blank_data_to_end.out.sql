create table		"u" (
				"a"			text		null
			);

copy			"u"
	from		stdin;

 

