select			"a"."id",
			"b"."label"
	from		"a"
	join		"b"
		on	"b"."id" = "a"."id"
	left join	"c"
		using	(
				"id",
				"ts"
			)
	cross join	"d";

select			*
	from		"a"
	join		"b"
		on	"b"."x" = "a"."x"
	join		"c"
		on	"c"."y" = "a"."y"
		and	"c"."z" = "b"."z";

select			*
	from		(
							"a"
					join		"b"
						on	"b"."x" = "a"."x"
			) "j",
			"c";

select			*
	from		"a"
	natural left join	"b"
	where		"a"."k" = 1;

select			*
	from		"s"."t"
	join		"u"
		on	"u"."k" = "t"."k"
	full join	"v"
		using	("k");
