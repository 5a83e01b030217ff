-- A default that only restates the parameter's own type loses the type:
-- a cast of a lone constant, null or number, or a type name before a lone
-- constant.
create function		"restated" (
				"a"			int4		default 0,
				"b"			text		default 'x',
				"c"			int4		default null,
				"d"			date		default '2024-01-01',
				"e"			text[]		default '{}',
				"f"			numeric		default 1.5
			)
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
return 1;

-- A negated number keeps its cast, which binds before the minus:
-- -32768::int2 is -(32768::int2), out of range where -32768 is not, and
-- -0.0::float8 is float8's -0 where -0.0 is numeric 0.
create function		"negated" (
				"s"			int2		default -32768::int2,
				"z"			float8		default -0.0::float8,
				"f"			numeric		default -1.5::numeric,
				"i"			int8		default -1::int8
			)
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
return 1;

-- A type that is not built in keeps the cast, as it may be a domain: a cast
-- to a domain over varchar(3) cuts 'abcdef' to 'abc' where the assignment
-- of the bare literal fails.
create function		"domains" (
				"d"			d3		default 'abcdef'::d3,
				"q"			"public"."d3"	default 'x'::"public"."d3",
				"n"			d3		default null::d3,
				"a"			d3[]		default '{abcdef}'::d3[],
				"c"			"Text"		default 'x'::"Text"
			)
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
return 1;

-- An expression that merely begins with the type name and ends in a quote
-- keeps it: the literal alone plus an interval is an operator PostgreSQL
-- cannot resolve.
create function		"shifted" (
				"d"			date	default date '2024-01-01' + interval '1 day',
				"t"			text	default text 'a' || 'b',
				"u"			text	default ('a' || 'b')::text
			)
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
return 1;

-- A type with a length, or a cast to another type, keeps the cast.
create function		"other_types" (
				"v"			varchar(10)	default varchar 'a',
				"w"			bit		default '1'::bit,
				"x"			text		default varchar 'a',
				"y"			int4		default int8 '7'
			)
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
return 1;

-- A number keeps its cast to a type it is not assigned to on its own:
-- DEFAULT 0 on a bool parameter is an error.
create function		"flags" (
				"b"			bool	default 0::bool,
				"m"			money	default 1::money
			)
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
return 1;
