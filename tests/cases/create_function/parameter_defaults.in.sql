-- A default that only restates the parameter's own type loses the type:
-- a cast of a lone constant, null or number, or a type name before a lone
-- constant.
CREATE FUNCTION restated(a int4 DEFAULT 0::int4, b text DEFAULT 'x'::text, c int DEFAULT NULL::integer,
    d date DEFAULT date '2024-01-01', e text[] DEFAULT '{}'::text[], f numeric = 1.5::numeric)
RETURNS int LANGUAGE sql RETURN 1;

-- A negated number keeps its cast, which binds before the minus:
-- -32768::int2 is -(32768::int2), out of range where -32768 is not, and
-- -0.0::float8 is float8's -0 where -0.0 is numeric 0.
CREATE FUNCTION negated(s int2 DEFAULT -32768::int2, z float8 = -0.0::float8, f numeric = -1.5::numeric,
    i int8 DEFAULT - 1::int8)
RETURNS int LANGUAGE sql RETURN 1;

-- A type that is not built in keeps the cast, as it may be a domain: a cast
-- to a domain over varchar(3) cuts 'abcdef' to 'abc' where the assignment
-- of the bare literal fails.
CREATE FUNCTION domains(d d3 DEFAULT 'abcdef'::d3, q public.d3 = 'x'::public.d3, n d3 DEFAULT NULL::d3,
    a d3[] DEFAULT '{abcdef}'::d3[], c "Text" DEFAULT 'x'::"Text")
RETURNS int LANGUAGE sql RETURN 1;

-- An expression that merely begins with the type name and ends in a quote
-- keeps it: the literal alone plus an interval is an operator PostgreSQL
-- cannot resolve.
CREATE FUNCTION shifted(d date DEFAULT date '2024-01-01' + interval '1 day',
    t text DEFAULT text 'a' || 'b', u text DEFAULT ('a' || 'b')::text)
RETURNS int LANGUAGE sql RETURN 1;

-- A type with a length, or a cast to another type, keeps the cast.
CREATE FUNCTION other_types(v varchar(10) DEFAULT 'a'::varchar, w bit DEFAULT '1'::bit,
    x text DEFAULT 'a'::varchar, y int DEFAULT '7'::bigint)
RETURNS int LANGUAGE sql RETURN 1;

-- A number keeps its cast to a type it is not assigned to on its own:
-- DEFAULT 0 on a bool parameter is an error.
CREATE FUNCTION flags(b bool DEFAULT 0::bool, m money DEFAULT 1::money) RETURNS int LANGUAGE sql RETURN 1;
