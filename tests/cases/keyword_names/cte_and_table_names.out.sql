with "text" as (
	select			1 "n"
)
select			"n"
	from		"text";

select			*
	from		"value"
	join		"public"."comment" "c"
		on	"c"."id" = "value"."id";

create table		"events" (
				"id"			int4		null,
				"date"			date		null
			)
	partition by	range ("date");
