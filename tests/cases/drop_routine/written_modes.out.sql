-- A procedure or a routine named with a mode on an argument is found by
-- its arguments without the OUT ones; named without any mode, by its whole
-- argument list as well. So a written IN stays wherever one is named.
drop procedure		"p" (in int4, in int4);

drop routine		"r" (in int4, text);

alter procedure		"p" (in int4)
	security	definer;

alter procedure		"p" (in int4)
	rename to	"q";

alter routine		"r" (in int4)
	owner to	"u";

alter procedure		"p" (in int4)
	set schema	"s";

alter procedure		"p" (in int4)
	depends on extension
			"e";

comment on procedure	"p" (in int4)
	is		'x';

comment on routine	"r" (in int4)
	is		'x';

grant			execute
	on procedure	"p" (in int4),
			"q" (int4)
	to		public;

revoke			execute
	on routine	"r" (in int4)
	from		"u";

alter extension		"e"
	add		procedure "p" (in int4);

alter extension		"e"
	drop		routine "r" (in int4);

security label for l on procedure
			"p" (in int4)
	is		'x';

-- A function or an aggregate is found by its arguments without the OUT
-- ones whatever modes are written: IN goes.
drop function		"f" (int4, out text);

drop aggregate		"a" (int4);

alter function		"f" (int4)
	stable;

alter aggregate		"a" (int4)
	rename to	"b";

comment on function	"f" (int4)
	is		'x';

grant			execute
	on function	"f" (int4)
	to		public;

alter extension		"e"
	add		function "f" (int4);

security label on function
			"f" (int4)
	is		'x';

create cast		(int4 as text)
	with function	"f" (int4);
