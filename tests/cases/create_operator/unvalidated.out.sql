-- Without a name, without a list, or with anything after the list: kept.
CREATE OPERATOR (FUNCTION = f);

CREATE OPERATOR ===;

CREATE OPERATOR === (FUNCTION = f) junk;

CREATE OPERATOR === (FUNCTION = f, , LEFTARG = int4);
