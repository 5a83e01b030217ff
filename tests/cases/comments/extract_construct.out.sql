select			"a",
			-- before
			extract (day from "x" + 1), -- after
			extract (day from "x" + 1), /* again */
			extract (day from "ts") "d", /* which */ -- the time
			"b"
	from		"t";

create function		"f" ()
	returns		int4
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
begin
	-- lead
	return extract (day from "now" () + interval '1 day'); -- trailing
end
$function$;
