CREATE OPERATOR CLASS gist__int_ops DEFAULT FOR TYPE _int4 USING gist AS OPERATOR 3 &&, OPERATOR 6 = (anyarray, anyarray), FUNCTION 1 g_int_consistent (internal, _int4, int2, oid, internal), STORAGE int4;

create operator family my_fam using btree

;

-- The index method is quoted even when built in; a quoted one keeps its case.
Create Operator Family app."Point Ops" Using "GiST";

-- FAMILY after USING; ordering and search operators; a support function
-- with its operand types before the name.
CREATE OPERATOR CLASS app.point_ops FOR TYPE point USING gist FAMILY app."Point Ops" AS
    OPERATOR 15 <-> (point, point) FOR ORDER BY pg_catalog.float_ops,
    OPERATOR 16 @@ FOR SEARCH,
    FUNCTION 2 (point, point) app."Penalty"(internal),
    FUNCTION 8 app.point_distance;

-- A quoted word is a name, never a clause word.
CREATE OPERATOR CLASS "default" FOR TYPE "char" USING hash FAMILY "as" AS OPERATOR 1 pg_catalog.= ("char", "char"), FUNCTION 1 hashchar("char");

CREATE OPERATOR CLASS c -- the class
    FOR TYPE int4 USING btree AS
    OPERATOR 1 <, -- less
    -- the support function
    FUNCTION 1 btint4cmp(int4, int4) /* comparison */;
