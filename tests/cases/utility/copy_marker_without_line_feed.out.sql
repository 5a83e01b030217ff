copy			"u"
	from		stdin;
x
\.