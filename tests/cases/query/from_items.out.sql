select			"s"."x"
	from		(
				select			"x"
					from		"t"
					where		"x" > 1
			) "s";

select			*
	from		"t",
			lateral (
				select			"u"."v"
					from		"u"
					where		"u"."k" = "t"."k"
			) "l";

select			*
	from		rows from (
				"f" (1),
				"g" (2)
			) with ordinality "r" (
				"a",
				"b",
				"n"
			);

select			*
	from		"t" "x" tablesample bernoulli (10) repeatable (7);

select			*
	from		"t" tablesample "SYSTEM" (5);

select			*
	from		"t" *,
			only "u",
			"unnest" ("a") "w" ("v");
