-- The function given twice under its two names: PostgreSQL takes the later
-- one, and sorting would swap them, so the statement is kept as written.
CREATE OPERATOR === (PROCEDURE = f, LEFTARG = int4, FUNCTION = g);

-- A quoted name in lower case is the same option.
CREATE OPERATOR === (FUNCTION = f, LEFTARG = int4, "procedure" = g);
