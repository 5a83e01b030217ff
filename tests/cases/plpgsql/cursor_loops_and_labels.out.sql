-- A FOR loop over a bound cursor passes it its arguments as OPEN does,
-- however many, by position or by name.
create function		"orders_between" (
				"lo"			date,
				"hi"			date
			)
	returns		setof int4
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
declare
	"c"			cursor ("since" date, "until" date, "kind" text) for
					select			"id"
						from		"orders"
						where		"placed" between "since" and "until"
							and	"type" = "kind";
	"r"			record;
begin
	for "r" in "c" ("lo", "hi", 'retail')
	loop
		return next "r"."id";
	end loop;
	for "r" in "c" ("kind" := 'web', "since" := "lo", "until" := "hi" + 1)
	loop
		return next "r"."id";
	end loop;
end
$function$;

-- A loop variable may be named through the label of its block.
do $$
<<"scan">>
declare
	"n"			int4;
	"total"			int4 := 0;
begin
	for "scan"."n" in
		select			"generate_series" (
						1,
						3
					)
	loop
		"total" := "total" + "scan"."n";
	end loop;
	<<"again">>
	declare
		"n"			int4;
	begin
		for "again"."n", "scan"."n" in
			select			1,
						2
		loop
			null;
		end loop;
	end;
end
$$;

-- LOAD in a body is an SQL statement like any other.
create procedure	"use_auditing" ()
	language	plpgsql
	security	invoker
as $procedure$
begin
	load			'auto_explain';
	load			'$libdir/plugins/audit';
end
$procedure$;
