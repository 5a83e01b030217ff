-- A query that psql sends after a command on its line ("\\") is asked
-- whether it runs COPY ... FROM STDIN: its data is on the lines after.
create table		"cp" (
				"n"			int4		null,
				"x"			text		null
			);

select 1 \g\\ copy cp from stdin;
1	select   'data';
\.

select 2
\gx\\ COPY cp FROM STDIN;
2	select   'two';
\.

select 3 \g (format=csv) \\ copy cp from stdin; copy cp from stdin;
3	select   a;
\.
4	select   b;
\.

select 5 \r\\ copy cp from stdin;
5	select   'after \r';
\.

select 6 \r \echo cleared\\ copy cp from stdin;
6	select   'after \r and \echo';
\.

-- The data of a COPY that the command sent comes first, then the statement
-- that the line leaves open goes on.
copy cp from stdin \g\\ select 6 as six union
7	a;b
\.

select   8;

select			9 "nine";

select			"n",
			"x"
	from		"cp"
	order by	"n";
