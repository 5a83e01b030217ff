-- OUT, INOUT and VARIADIC parameters with defaults; IN is left out, "="
-- becomes DEFAULT, a cast to the parameter's own type goes.
CREATE OR REPLACE FUNCTION stats(IN vals numeric[], OUT lo numeric, INOUT n int = 0::int4,
    VARIADIC tags text[] DEFAULT '{}'::text[]) LANGUAGE sql AS $$ select 1, 2 $$;

-- A quoted type name with a modifier keeps its quotes, in a parameter and
-- in a CAST.
CREATE FUNCTION typed(v "MyType"(10), w "mytype"(2)) RETURNS "MyType"(10) LANGUAGE sql
AS $$ select cast(v as "MyType"(10)) $$;

-- RETURNS SETOF and RETURNS TABLE with a long column name.
CREATE FUNCTION rows_of(t regclass) RETURNS SETOF record LANGUAGE sql AS $$ select 1 $$;
CREATE FUNCTION report() RETURNS TABLE (customer_identifier_long bigint, "Total" numeric(12, 2))
LANGUAGE sql AS $$ select 1, 2 $$;

-- Every attribute, in any order, comes out in one order; SET items last.
CREATE FUNCTION all_of_it(a int) RETURNS int
    SET search_path = app, public SET work_mem FROM CURRENT
    COST 5 ROWS 10 SUPPORT app.est PARALLEL RESTRICTED EXTERNAL SECURITY DEFINER
    RETURNS NULL ON NULL INPUT LEAKPROOF STABLE WINDOW TRANSFORM FOR TYPE int
    LANGUAGE plperl AS $$ return $_[0]; $$;

-- C functions with their object file and symbol.
CREATE FUNCTION c_add(int4, int4) RETURNS int4 AS 'MODULE_PATHNAME', 'c_add' LANGUAGE C STRICT IMMUTABLE;
CREATE FUNCTION c_plain(internal) RETURNS internal LANGUAGE internal AS 'int4in';
