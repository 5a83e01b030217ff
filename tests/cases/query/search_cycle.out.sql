with recursive "tree" (
	"id",
	"parent"
) as (
	select			"id",
				"parent"
		from		"nodes"
	union all
	select			"n"."id",
				"n"."parent"
		from		"nodes" "n"
		join		"tree" "t"
			on	"t"."id" = "n"."parent"
)
search breadth first by	"id",
			"parent"
	set		"ord"
cycle			"id"
	set		"is_cycle" to true default false
	using		"path"
select			*
	from		"tree"
	order by	"ord";

with recursive "r" ("n") as (
	select			1
	union all
	select			"n" + 1
		from		"r"
)
cycle			"n"
	set		"seen"
	using		"trail"
select			"n"
	from		"r";
