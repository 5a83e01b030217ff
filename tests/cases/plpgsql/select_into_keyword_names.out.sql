-- A name that PostgreSQL lets stand unquoted although it is a keyword
-- (policy, type, ...) is quoted in a query whose INTO stands anywhere:
-- PL/pgSQL takes the INTO out before the query is parsed.
do $$
declare
	"v"			int4;
	"ids"			int4[];
begin
	select			"n"
		into		"v"
		from		"q"
		where		"policy" = 1;
	select			"array_agg" ("n")
		into		"ids"
		from		"q"
		where		"type" = 'x';
	select			"n"
		into strict	"v"
		from		"q"
		where		"key" = 2;
	delete from		"q"
		where		"owner" = 3
		returning	"n"
		into		"v";
end
$$;
