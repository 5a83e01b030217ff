select			("x"::int4)::text
	from		"t";

select			(
				("a"::float4)::float8
			+	1
			)::numeric(10,2),
			"b"::bool
	from		"t";

select			coalesce (
				"a"::int8,
				0
			)::text
	from		"t";
