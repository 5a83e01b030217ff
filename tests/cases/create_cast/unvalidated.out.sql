-- Without a method, with an unknown method or context, or with tokens
-- after the statement's end: kept as written.
CREATE CAST (a AS b);

CREATE CAST (a AS b) WITH MAGIC;

CREATE CAST (a AS b) WITH INOUT AS SOMETIMES;

CREATE CAST (a AS b) WITH INOUT AS IMPLICIT junk;

CREATE CAST (a AS b) WITHOUT FUNCTION junk;

CREATE CAST (a b AS c) WITH INOUT;

CREATE CAST (a AS b) WITH FUNCTION f(int4;
