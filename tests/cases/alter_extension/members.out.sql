alter extension		"pg_stat_statements"
	drop		function "pg_stat_statements" (bool);

alter extension		"pg_stat_statements"
	drop		view "pg_stat_statements";

alter extension		"e"
	add		cast (float8 as varchar(10));

alter extension		"e"
	add		operator + (int4, int4);

alter extension		"e"
	add		operator class "opc" using "btree";

alter extension		"e"
	add		aggregate "my_agg" (numeric order by int4);

alter extension		"e"
	drop		procedure "p" (inout int4, text); -- the name of an argument is dropped
