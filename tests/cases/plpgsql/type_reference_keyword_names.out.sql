create function		"last_login" (
				"p_id"			int4
			)
	returns		timestamptz
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
declare
	"v_id"			"user"."id"%type := "p_id";
	"v_row"			"public"."user"%rowtype;
	"v_total"		"order"."total"%type;
begin
	select			*
		into		"v_row"
		from		"public"."user"
		where		"id" = "v_id";
	return "v_row"."last_login";
end
$function$;
