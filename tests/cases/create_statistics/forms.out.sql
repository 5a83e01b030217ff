create statistics	"s1" (dependencies)
	on		"a",
			"b"
	from		"t1";

create statistics if not exists
			"s2" (
				ndistinct,
				mcv
			)
	on		"a",
			"b"
	from		"t2";

create statistics	(mcv)
	on		"a",
			"b"
	from		"t3";

create statistics
	on		"a",
			"b"
	from		"t4";

create statistics	"public"."s5" (
				ndistinct,
				"MCV"
			)
	on		"A",
			"b"
	from		"s"."t5";

create statistics	"s" (mcv) /* kinds */
	on		"a", -- second
			"b"
	from		"t";
