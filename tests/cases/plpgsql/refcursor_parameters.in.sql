-- OPEN, FETCH, MOVE and CLOSE take only a variable of type refcursor, and a
-- parameter declared so is one, named or by its position through ALIAS.
CREATE OR REPLACE FUNCTION results_eq( refcursor, refcursor, text )
RETURNS TEXT AS $$
DECLARE
    have       ALIAS FOR $1;
    want       ALIAS FOR $2;
    have_rec   RECORD;
    want_rec   RECORD;
BEGIN
    FETCH have INTO have_rec;
    FETCH want INTO want_rec;
    RETURN ok( have_rec IS NOT DISTINCT FROM want_rec, $3 );
END;
$$ LANGUAGE plpgsql;

CREATE FUNCTION get_test_id(_ret REFCURSOR) RETURNS REFCURSOR
LANGUAGE plpgsql AS $$
BEGIN
    OPEN _ret FOR SELECT 200;
    RETURN _ret;
END $$;

CREATE PROCEDURE skip_first(INOUT c pg_catalog.refcursor, n "refcursor") LANGUAGE plpgsql AS $$
BEGIN
    MOVE FORWARD 1 IN c;
    CLOSE n;
END $$;

-- A parameter of any other type is no cursor: such a body does not
-- compile, and is kept as written.
CREATE FUNCTION not_a_cursor(c text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    CLOSE c;
END $$;
