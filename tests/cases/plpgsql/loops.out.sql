-- Integer ranges: ".." without blanks, REVERSE and BY in lower case.
create function		"loop_ranges" (
				"n"			int4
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
	"total"			int4 := 0;
	"i"			int4;
	"v"			int4[] := array[
		1,
		2,
		3
	];
begin
	for "i" in 1..10
	loop
		"total" := "total" + "i";
	end loop;
	for "i" in reverse 10..1 by 2
	loop
		"total" := "total" - "i";
	end loop;
	<<outer>>
	for "i" in -1.."abs" ("n") + 1 by "v"[2]
	loop
		exit outer when "i" > 3;
	end loop outer;
	while "n" > 0
		and	"total" < 100
	loop
		"n" := "n" - 1;
	end loop;
	return "total";
end
$function$;

-- Loops over queries: the query on the lines below the header, one TAB
-- deeper; a dynamic query joined as EXECUTE joins it; EXPLAIN through the
-- statement formatter.
create function		"loop_queries" (
				"q"			text
			)
	returns		setof text
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
declare
	"r"			record;
	"a"			int4;
	"b"			text;
	"line"			text;
begin
	for "r" in
		select			"id",
					"name"
			from		"items"
			where		"kind" in (
						1,
						2
					)
			order by	"id"
	loop
		return next "r"."name";
	end loop;
	for "a", "b" in
		select			1,
					'x'
	loop
		return next "b";
	end loop;
	for "r" in
		with "w" as (
			select			1 "x"
		)
		select			"x"
			from		"w"
	loop
		null;
	end loop;
	for "a", "b" in execute "q"
	loop
		return next "b";
	end loop;
	for "r" in execute	"q"
		using		"a",
				"b"
	loop
		null;
	end loop;
	for "line" in
		explain
		select			*
			from		"items"
	loop
		return next "line";
	end loop;
end
$function$;

-- FOREACH over an array, with and without SLICE; a loop variable named
-- like a keyword is written quoted.
create function		"loop_arrays" (
				"arr"			int4[]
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
	"x"			int4;
	"s"			int4[];
	"end"			int4;
begin
	foreach "x" in array "arr"
	loop
		null;
	end loop;
	foreach "s" slice 1 in array "arr"
	loop
		null;
	end loop;
	for "end" in 1..2
	loop
		null;
	end loop;
	return "x";
end
$function$;
