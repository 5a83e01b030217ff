select			"x"::int4,
			'a'::varchar(10),
			$1::int8
	from		"t";

select			("a" + "b")::float8,
			(-1)::int4,
			"t"."c"::numeric(12,2)
	from		"t";

select			"x"::timestamptz(3),
			"y"::int4[],
			"z"::int2 array
	from		"t";

select			"v"::"public"."mytype",
			"w"::"MyType",
			"u"::"integer"
	from		"t";

select			"x"::int4 "y",
			"s"::text "Label"
	from		"t";
