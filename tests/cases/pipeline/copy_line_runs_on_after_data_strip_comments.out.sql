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
	from		stdin;
h
\.

select			"x"
	from		"t";
