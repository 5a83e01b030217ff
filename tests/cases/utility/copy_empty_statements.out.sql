-- psql takes an empty statement after a COPY ... FROM STDIN on its line for
-- another COPY, which reads the next block of data: the line stays as
-- written, comments and all.
COPY t (a, b) FROM STDIN; ; -- trailing
1	2
\.
3	4
\.

COPY t FROM STDIN /* a */ ; /* b */ ; /* c */
5	6
\.
7	8
\.

select			"a",
			"b"
	from		"t";
