-- A FOR loop over a bound cursor passes it its arguments as OPEN does,
-- however many, by position or by name.
CREATE FUNCTION orders_between(lo date, hi date) RETURNS SETOF int LANGUAGE plpgsql AS $$
DECLARE
    c CURSOR (since date, until date, kind text) FOR
        SELECT id FROM orders WHERE placed BETWEEN since AND until AND type = kind;
    r record;
BEGIN
    FOR r IN c(lo, hi, 'retail') LOOP
        RETURN NEXT r.id;
    END LOOP;
    FOR r IN c (kind := 'web', since := lo, until := hi + 1) LOOP
        RETURN NEXT r.id;
    END LOOP;
END
$$;

-- A loop variable may be named through the label of its block.
DO $$
<<scan>>
DECLARE
    n int;
    total int := 0;
BEGIN
    FOR scan.n IN SELECT generate_series(1, 3) LOOP
        total := total + scan.n;
    END LOOP;
    <<again>>
    DECLARE
        n int;
    BEGIN
        FOR again.n, scan.n IN SELECT 1, 2 LOOP
            NULL;
        END LOOP;
    END;
END
$$;

-- LOAD in a body is an SQL statement like any other.
CREATE PROCEDURE use_auditing() LANGUAGE plpgsql AS $$
BEGIN
    LOAD 'auto_explain';
    load '$libdir/plugins/audit';
END
$$;
