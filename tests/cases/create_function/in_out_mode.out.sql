-- IN OUT, as code written for other databases spells it, is the mode
-- INOUT: before the name or after it, never IN with an argument named out.
create function		"f" (
				inout			int4
			)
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

create function		"f" (
				inout "x"		int4		default 1,
				inout "y"		text,
				inout "z"		numeric
			)
	returns		record
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
select			1,
			'a',
			2.0
$function$;

create procedure	"p" (
				inout "a"		int4,
				inout "b"		text
			)
	language	sql
	security	invoker
begin atomic
	select			1;
end;

-- A mode written after the name comes out before it.
create function		"g" (
				out "a"			int4,
				inout "b"		text,
				"c"			numeric,
				variadic "d"		int4[]
			)
	returns		record
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
select			1,
			'a'
$function$;
