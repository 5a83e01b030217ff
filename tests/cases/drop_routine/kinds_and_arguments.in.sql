DROP FUNCTION f(int) RESTRICT;
drop function F;
DROP FUNCTION s . f(int);
DROP AGGREGATE IF EXISTS pct(float8 ORDER BY anyelement), my_count(*), Sales.Total(ORDER BY numeric);
DROP ROUTINE r(), s.r2(bigint) CASCADE;
DROP PROCEDURE Sales.Close_Day(IN day date, INOUT total numeric(12, 2));
DROP FUNCTION f(OUT a int, VARIADIC b text[]),
    g(x OUT double precision, character varying(20), "MyType", timestamp with time zone);
DROP FUNCTION "MyFunc"(int[], "char", char(3), t.c%TYPE);
DROP FUNCTION IF EXISTS "max"(anyelement) -- the one of this schema
    CASCADE;
