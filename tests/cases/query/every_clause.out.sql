with "totals" as (
	select			"customer_id",
				"sum" ("amount") "total"
		from		"orders"
		group by	"customer_id"
)
select distinct		"c"."id",
			"c"."name",
			(
				select			"max" ("o"."placed_at")
					from		"orders" "o"
					where		"o"."customer_id" = "c"."id"
			) "last_order",
			"sum" ("t"."total") over "w" "running"
	into		temp "report"
	from		"customers" "c"
	join		"totals" "t"
		on	"t"."customer_id" = "c"."id"
	left join	(
				select			"id"
					from		"vip"
					where		"since" < "now" ()
			) "v"
		on	"v"."id" = "c"."id"
	where		"c"."active"
		and	"c"."id" in (
				select			"customer_id"
					from		"flagged"
					where		"reason" <> 'test'
			)
	group by	"c"."id",
			"c"."name",
			"t"."total"
		having	"sum" ("t"."total") > 100
			or	"count" (*) > 3
	window		"w" as (
				partition by	"c"."region"
				order by	"c"."id"
			)
	order by	"c"."name",
			1
	limit		10
	offset		5;

select			"a"."id"
	from		"accounts" "a",
			(
				select			1 "x"
			) "s"
	where		"a"."id" > "s"."x"
	order by	"a"."id"
	offset		5
	fetch		first 10 rows only
	for update of	"a" skip locked;
