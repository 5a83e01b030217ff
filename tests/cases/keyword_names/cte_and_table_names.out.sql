with "text" as (
	select			1 "n"
)
select			"n"
	from		"text";

select			*
	from		"value"
	join		"public"."comment" "c"
		on	"c"."id" = "value"."id";

create table events (id int, date date) partition by range ("date");
