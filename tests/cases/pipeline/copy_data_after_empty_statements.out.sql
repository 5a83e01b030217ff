copy			"t" (
				"a",
				"b"
			)
	from		stdin
	with		(format text);
1	a
\.

select			2;
