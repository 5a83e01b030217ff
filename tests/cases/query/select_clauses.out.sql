select distinct		"a",
			"b" + 1
	from		"t"
	where		"a" = 1
	group by	"a",
			"b"
		having	"b" > 1
	order by	1, 2
	limit		10
	for update of	"t" nowait;

select			"a"
	from		"t";

;

select			"a",
			"b"
	from		"t"
	group by	"a"
		having	"b" > 1;

select			"a",
			"b"
	from		"t"
	having		"b" > 1;

select			"a"
	from		"t"
	order by	1,
			"b"
	offset		5
	fetch		first 3 rows only;

select			"a"
	into		"x"
	from		"t"
	where		"b";

select;
