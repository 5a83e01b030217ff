-- %TYPE and %ROWTYPE are keywords to PL/pgSQL wherever the blanks are: in
-- a declaration, with a default or CONSTANT, and in a cursor's arguments.
do $$
declare
	"a"			"pg_class"%rowtype;
	"b"			"pg_class"%rowtype;
	"c"			"pg_class"%rowtype;
	"d"			"pg_class"%rowtype;
	"e"			"t"."c"%type;
	"f"			constant "t"."c"%type := 1;
	"g"			"t"."c"%type not null default 2;
	"h"			cursor ("p" "t"."c"%type, "q" "pg_class"%rowtype) for
					select			"p";
begin
	null;
end
$$;
