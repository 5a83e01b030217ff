drop function		"f" (int4)
	restrict;

drop function		"f";

drop function		"s"."f" (int4);

drop aggregate if exists
			"pct" (float8 order by anyelement),
			"my_count" (*),
			"sales"."total" (order by numeric);

drop routine		"r" (),
			"s"."r2" (int8)
	cascade;

drop procedure		"sales"."close_day" (in date, inout numeric(12,2));

drop function		"f" (out int4, variadic text[]),
			"g" (out float8, varchar(20), "MyType", timestamptz);

drop function		"MyFunc" (int4[], "char", char(3), "t"."c"%type);

drop function if exists	"max" (anyelement) -- the one of this schema
	cascade;
