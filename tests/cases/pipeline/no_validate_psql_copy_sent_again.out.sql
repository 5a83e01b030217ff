-- A variable set to none but white space puts nothing into psql's buffer:
-- \g after it sends the COPY once more, which reads the lines after it.
create table		"cp" (
				"a"			text		null
			);

\set e ''

copy			"cp"
	from		stdin;
select   'one';
\.

:e \g
select   'two';
\.

select			"a"
	from		"cp"
	order by	"a";
