select			"date",
			"value"
	from		"t";

select			"date",
			"value"
	from		"t"
	where		"date" > (
				"now" ()
			-	interval '1 day'
			);

-- aliases and qualified references stay as written
select			"x" "date",
			"t"."value",
			"comment"
	from		"t";

select			"count" (*),
			"count"
	from		"t"
	group by	"count"
	order by	"count" desc;
