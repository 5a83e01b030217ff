select			"a"
	from		"t"
	order by	"a"
	offset		5 rows
	fetch		first 10 rows only;

select			"a"
	from		"t"
	order by	"a"
	fetch		next 1 row with ties;

select			"a"
	from		"t"
	order by	"a"
	fetch		first "N" rows only;
