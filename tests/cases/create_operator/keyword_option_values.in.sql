-- The routines named by type keywords, as written; the argument type
-- canonical.
CREATE OPERATOR ==== (LEFTARG = int, FUNCTION = numeric, RESTRICT = real, JOIN = time with time zone);

ALTER OPERATOR === (int, int) SET (RESTRICT = interval, JOIN = Bit Varying);
