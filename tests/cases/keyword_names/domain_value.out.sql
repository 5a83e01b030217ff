create domain		"positive"
	as		int4
	check		(value > 0);

alter domain		"positive"
	add constraint	"below_max"
				check (value < 1000);

create table		"readings" (
				"value"			int4		null,
				check			("value" >= 0)
			);

select			"value"
	from		"readings";
