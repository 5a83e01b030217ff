-- Empty statements after the command on its line go, as they do without a
-- comment after them.
copy			"t" (
				"a",
				"b"
			)
	from		stdin; -- trailing
1	2
\.

copy			"t"
	from		stdin; /* a */ /* b */ /* c */
3
\.
