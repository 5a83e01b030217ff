-- A SETOF type is not read: the statement is kept as written.
CREATE CAST (int4 AS SETOF int4) WITHOUT FUNCTION;
