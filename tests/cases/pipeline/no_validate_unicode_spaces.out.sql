select			1;

　select 2;

create function		"f" ()
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
select			"a "
	from		"t"
$function$;

select			1;

 
