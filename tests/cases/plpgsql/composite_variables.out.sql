-- Without a catalog the compile cannot know a table's row type or a
-- composite type, so a variable of one is read as a record where a field of
-- it is taken: such bodies compile and are laid out.
create function		"credit" (
				"acct_id"		int4,
				"amt"			numeric
			)
	returns		numeric
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
declare
	"r"			"accounts"%rowtype;
	"s"			"public"."accounts"%rowtype;
begin
	select			*
		into		"r"
		from		"accounts"
		where		"id" = "acct_id"
		for update;
	"r"."balance" := "r"."balance" + "amt";
	"s"."id" := "r"."id";
	update			"accounts"
		set		"balance" = "r"."balance"
		where		"id" = "r"."id";
	return "r"."balance";
end
$function$;

create function		"shifted" (
				"p"			geo_point,
				out "res"		geo_point
			)
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
declare
	"loc"			geo_point;
	"copy"			"loc"%type;
begin
	"loc"."x" := "p"."x" + 1;
	"copy"."y" := "p"."y";
	"res"."x" := "loc"."x";
	"res"."y" := "copy"."y";
end
$function$;

-- Through an alias and a block label, and in a DO block.
do $$
<<"blk">>
declare
	"item"			inventory_item;
	"it"			alias for "item";
begin
	"it"."name" := 'fuzzy dice';
	"blk"."item"."price" := 1.99;
	raise notice		'% costs %',
				"item"."name",
				"blk"."item"."price";
end
$$;

-- A variable that no field is taken of stays a scalar: it may be one of
-- several INTO targets.
create function		"statuses" (
				out "a"			order_status,
				out "n"			int4
			)
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
begin
	select			"status",
				"count" (*)
		into		"a",
				"n"
		from		"orders"
		group by	"status"
		limit		1;
end
$function$;

-- A type that is never composite has no fields: such a body does not
-- compile, and is kept as written.
create function		"no_fields" ()
	returns		void
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
DECLARE
    n int;
BEGIN
    n.f := 1;
END
$function$;

create function		"no_fields_either" (
				"v"			numeric(10,2),
				"w"			geo_point[]
			)
	returns		void
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
BEGIN
    v.f := w.f;
END
$function$;
