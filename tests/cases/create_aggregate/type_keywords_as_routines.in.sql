-- A type keyword names pg_catalog's routine of that type's name (int is
-- pg_catalog.int4): it stays as written, where the state type is canonical.
CREATE AGGREGATE a (int) (SFUNC = int, STYPE = int);

CREATE AGGREGATE a (int) (
    SFUNC = Numeric, STYPE = Double Precision, FINALFUNC = double precision,
    INITCOND = INTEGER, SORTOP = bigint, COMBINEFUNC = numeric(10, 2)
);

-- The old form, with a base type.
CREATE AGGREGATE old (BASETYPE = integer, SFUNC1 = dec, STYPE1 = dec);

-- A reserved word written bare is a string where a type is named.
CREATE AGGREGATE r (int) (SFUNC = f, STYPE = check);
