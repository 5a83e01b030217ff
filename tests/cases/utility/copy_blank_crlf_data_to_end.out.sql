copy			"u"
	from		stdin;

 
