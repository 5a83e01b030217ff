-- INTO [STRICT] stands after the select list, wherever it was written.
create function		"select_into" (
				"k"			int4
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
	"r"			record;
	"a"			int4;
	"b"			int4;
begin
	select			*
		into strict	"r"
		from		"t"
		where		"id" = 1;
	select			"x",
				"y"
		into		"a",
				"b"
		from		"t";
	select			"count" (*)
		into		"a"
		from		"t"
		group by	"k"
		order by	1
		limit		1;
	select			"x"
		into		"a"
		from		"t"
		where		"id" = "k";
	select			"x",
				"y"
		into strict	"a",
				"b"
		from		"t"
		where		"id" = "k";
	select			1
		into		"r"."f";
	with "w" as (
		select			1 "x"
	)
	select			"x"
		into		"a"
		from		"w";
	insert into		"t" ("x")
		values		("k")
		returning	"id"
		into		"a";
	update			"t"
		set		"x" = 1
		where		"id" = "k"
		returning	"x"
		into strict	"b";
	delete from		"t"
		where		"id" = "k"
		returning	"x"
		into		"b";
	return "a" + "b";
end
$function$;
