create cast		(int4 as text)
	with function	"f" (int4);

drop cast if exists	(int4 as text);

drop cast		(int4 as text);

comment on cast		(int4 as text)
	is		'CAST(x AS int)';

alter extension		"e"
	add		cast (int4 as text);

alter extension		"e"
	drop		cast (int4 as text);

select			'CAST(x AS integer)',
			"cast"
	from		"t";
