-- psql sends the COPY, reads its data, and then reads on the statement
-- that the COPY's line left open, from the line after the data.
create table		"t" (
				"x"			text		null
			);

copy t from stdin; select 'abc
d
\.
xyz' as s;

copy t from stdin; select $$abc
e
\.
xyz$$ as s;

copy t from stdin; select 1
f
\.
+ 2;

copy t from stdin; select 3; /* open
g
\.
select 4;
*/ select 5;

copy			"t"
	from		stdin; -- closed on its line
h
\.

select			"x"
	from		"t";
