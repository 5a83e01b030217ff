select			*
	from		cast("x" as int4);

select			*
	from		cast("x" as float8) "d";

select			*
	from		cast("x" as int4 array);

select			*
	from		cast("x" as "MyType") "y";
