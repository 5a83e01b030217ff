-- Compiler directives stay one to a line before the block.
create function		"f" ()
	returns		void
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
#option dump
#print_strict_params on
declare
	"n"			int4;
begin
	null;
end
$function$;

create function		"g" ()
	returns		int4
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
#variable_conflict use_variable
begin
	return 1;
end
$function$;
