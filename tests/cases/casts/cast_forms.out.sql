SELECT x::int4, 'a'::varchar(10), $1::int8 FROM t;

select (a + b)::float8, (-1)::int4, t.c::numeric(12,2) from t;

SELECT x::timestamptz(3), y::int4[], z::int2 array FROM t;

SELECT v::"public"."mytype", w::"MyType", u::"integer" FROM t;

SELECT x::int4 y, s::text"Label" FROM t;
