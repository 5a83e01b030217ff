create function		"public"."add" (
				"a"			int4,
				"b"			int4	default 0
			)
	returns		int4
	language	sql
	immutable
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$ select a + b $function$;

create or replace procedure
			"p" (
					int4
			)
	language	c
	security	invoker
as 'obj', 'sym';

create function		"f" ()
	returns		table (
				"id"			int4,
				"name"			text
			)
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$select 1, 'x'$function$;
