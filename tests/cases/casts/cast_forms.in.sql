SELECT CAST(x AS integer), CAST ( 'a' AS Character Varying ( 10 ) ), CAST($1 AS bigint) FROM t;
select cast(a + b as double precision), cast(-1 as int), cast(t.c as Decimal(12, 2)) from t;
SELECT CAST(x AS timestamp(3) with time zone), CAST(y AS int [ ]), CAST(z AS smallint ARRAY) FROM t;
SELECT CAST(v AS public.MyType), CAST(w AS "MyType"), CAST(u AS "integer") FROM t;
SELECT CAST(x AS int)y, CAST(s AS text)"Label" FROM t;
