select			1;

\set x 1

select			3;

\echo done

copy			"t" (
				"a",
				"b"
			)
	from		stdin
	with		(format text);
1	a;b	\N
2	'q'	\\x		tab
\.

select			2;
