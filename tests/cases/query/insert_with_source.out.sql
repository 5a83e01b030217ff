insert into		"t" ("a")
			(
				with "s" as (
					select			1 "a"
				)
				select			"a"
					from		"s"
			)
	returning	"a";
