set			"standard_conforming_strings" to false;

create function f() returns text language sql as 'select ''x\\y''::text';

create function		"h" ()
	returns		text
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$select 'no backslash'::text$function$;

create function		"k" ()
	returns		text
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$begin return 'p\q'; end$function$;
