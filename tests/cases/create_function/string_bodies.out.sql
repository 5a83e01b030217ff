-- SQL and PL/pgSQL bodies written as string constants are decoded and
-- dollar-quoted: doubled quotes, escapes and constants continued on the
-- next line.
create function		"quoted_sql" ()
	returns		text
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
select			'it''s' || E'\n'
$function$;

create function		"escaped_sql" ()
	returns		text
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
select			'a\tb'
$function$;

create function		"continued_sql" ()
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
select			1 + 2
$function$;

-- A body that holds $function$ gets a numbered tag.
create function		"tagged" ()
	returns		text
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function_2$
select			'$function$'
$function_2$;

-- Any other language keeps its constant as written, and a $$ body whose end
-- would run into $function$ gets another tag.
create function		"c_body" (
					int4
			)
	returns		int4
	language	c
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as 'MODULE_PATHNAME';

create function		"no_language" ()
	returns		int4
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as 'select 1';

create function		"symbol_end" ()
	returns		int4
	language	c
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function_2$x$function$function_2$;
