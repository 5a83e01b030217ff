-- A type named by a reserved word (a string the server reads as a name),
-- and the routines and operators named by keywords, as written; the
-- argument types canonical.
CREATE OPERATOR === (LEFTARG = check, RIGHTARG = integer, FUNCTION = f, COMMUTATOR = check);

CREATE OPERATOR ==== (LEFTARG = int, FUNCTION = numeric, RESTRICT = real, JOIN = time with time zone);

ALTER OPERATOR === (int, int) SET (RESTRICT = interval, JOIN = Bit Varying);
