-- EXECUTE on one line when INTO and USING hold one item each, in the
-- order written; with a list, every clause on a line of its own and the
-- items at the value column.
create function		"dynamic_execute" (
				"q"			text,
				"p"			int4
			)
	returns		int4
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
declare
	"a"			int4;
	"b"			int4;
begin
	execute 'select 1' into "a";
	execute			"q"
		into strict	"a",
				"b"
		using		"p";
	execute "q" using "p" into "a";
	execute "format" (
		'select %s from t where id = $1',
		"quote_ident" ("q")
	) using "p";
	execute "q"; -- no clauses at all
	return "a" + "b";
end
$function$;

-- RETURN QUERY EXECUTE joins its clauses the same way.
create function		"dynamic_return" (
				"q"			text,
				"lo"			int4,
				"hi"			int4
			)
	returns		setof int4
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
begin
	return query execute "q" using "lo";
	return query execute	"q"
		using		"lo",
				"hi";
end
$function$;
