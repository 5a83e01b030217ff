-- OUT, INOUT and VARIADIC parameters with defaults; IN is left out, "="
-- becomes DEFAULT, a cast to the parameter's own type goes.
create or replace function
			"stats" (
				"vals"			numeric[],
				out "lo"		numeric,
				inout "n"		int4		default 0,
				variadic "tags"		text[]		default '{}'
			)
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
select			1,
			2
$function$;

-- A quoted type name with a modifier keeps its quotes, in a parameter and
-- in a CAST.
create function		"typed" (
				"v"			"MyType"(10),
				"w"			mytype(2)
			)
	returns		"MyType"(10)
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
select			"v"::"MyType"(10)
$function$;

-- RETURNS SETOF and RETURNS TABLE with a long column name.
create function		"rows_of" (
				"t"			regclass
			)
	returns		setof record
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
select			1
$function$;

create function		"report" ()
	returns		table (
				"customer_identifier_long"	int8,
				"Total"				numeric(12,2)
			)
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
select			1,
			2
$function$;

-- Every attribute, in any order, comes out in one order; SET items last.
create function		"all_of_it" (
				"a"			int4
			)
	returns		int4
	language	plperl
	transform	for type int4
	window
	stable
	leakproof
	returns null	on null input
	security	definer
	parallel	restricted
	cost		5
	rows		10
	support		"app"."est"
	set		"search_path"
		to	"app",
			"public"
	set		"work_mem"
		from current
as $function$ return $_[0]; $function$;

-- C functions with their object file and symbol.
create function		"c_add" (
					int4,
					int4
			)
	returns		int4
	language	c
	immutable
	not leakproof
	returns null	on null input
	security	invoker
	parallel	unsafe
as 'MODULE_PATHNAME', 'c_add';

create function		"c_plain" (
					internal
			)
	returns		internal
	language	internal
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as 'int4in';
