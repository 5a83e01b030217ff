select			"a"
	from		"t";

(
	select			"a"
		from		"t"
)
	order by	"a";

select			1;
