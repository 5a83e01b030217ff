create function		"f" ()
	returns		int4
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
return 1;

create function		"g" ()
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
select			1
$function$;

do $$
begin
	perform			1;
end
$$;
