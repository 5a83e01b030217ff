create function		"sync_totals" ()
	returns		trigger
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
	select			"t"."x",
				"t"."y"
		into		"a",
				"b"
		from		"t"
		where		"t"."id" = "new"."id";
	select			"t"."x"
		into		"new"."z"
		from		"t"
		where		"t"."id" = "new"."id";
	return "new";
end
$function$;
