-- The state function given twice under its two names: PostgreSQL takes the
-- later one, and sorting would swap them, so the statement is kept as
-- written.
CREATE AGGREGATE a (int4) (SFUNC1 = f, STYPE = int4, SFUNC = g);

-- A SETOF argument is not read.
CREATE AGGREGATE a (SETOF int4) (SFUNC = f, STYPE = int4);
