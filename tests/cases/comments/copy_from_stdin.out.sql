-- The data starts on the line after the command: comments that would
-- follow its last line, or span lines from it, stand before that line.
copy			"t"
	/* over
two lines */
	from		stdin;
1
\.

copy			"t"
	/* after it */
	from		stdin; -- on the last line
2
\.

copy			"t"
	from		stdin; -- after the semicolon
3
\.
