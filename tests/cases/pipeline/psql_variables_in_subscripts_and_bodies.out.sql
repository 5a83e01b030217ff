\set n 2

select			"e"[2:cardinality ("e") - 1],
			"a"[1:n-1],
			"c"[NULL:1],
			"a"[1:2][3:n]
	from		"t";

create function		"butlast" (
				"e"			int4[]
			)
	returns		int4[]
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
select			"e"[
				1 : (
					"cardinality" ("e")
				-	1
				)
			]
$function$;

create function		"middle" (
				"e"			int4[]
			)
	returns		int4[]
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
begin
	return "e"[
		2 : (
			"cardinality" ("e")
		-	1
		)
	];
end
$function$;

create function		"head" (
				"e"			int4[],
				"n"			int4
			)
	returns		int4[]
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
begin
	return "e"[1 : "n"];
end
$function$;

create function		"butlast_atomic" (
				"e"			int4[]
			)
	returns		int4[]
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
begin atomic
	select			"e"[1:cardinality ("e") - 1];
end;

do $$
declare
	"e"			int4[] := '{1,2,3}';
	"n"			int4 := 2;
begin
	"e" := "e"[1 : "n"];
end
$$;
