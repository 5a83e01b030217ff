-- IN OUT is INOUT in every designator, of a function, a procedure and a
-- routine alike: the mode stays, as INOUT's does.
drop function		"f" (inout int4),
			"g" (int4, inout text);

drop procedure		"p" (inout int4);

drop routine		"r" (inout int4);

alter function		"f" (inout int4)
	owner to	"x";

alter procedure		"p" (inout int4)
	rename to	"q";

alter routine		"r" (inout int4)
	set		"search_path"
		to	"a";

alter function		"f" (inout int4)
	depends on extension
			"e";

comment on function	"f" (inout int4)
	is		'x';

comment on procedure	"p" (inout int4)
	is		'x';

comment on routine	"r" (inout int4)
	is		'x';

grant			execute
	on function	"f" (inout int4)
	to		"x";

grant			execute
	on procedure	"p" (inout int4),
			"q" (in int4)
	to		"x";

revoke			execute
	on routine	"r" (inout int4)
	from		"x";

security label on function
			"f" (inout int4)
	is		'x';

alter extension		"e"
	add		function "f" (inout int4);

alter extension		"e"
	drop		procedure "p" (inout int4);

create cast		(int4 as t)
	with function	"f" (inout int4);
