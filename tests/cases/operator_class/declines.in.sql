-- A STORAGE or FOR TYPE type of more than one token is not modelled: the
-- statement is kept as written.
CREATE OPERATOR CLASS c FOR TYPE float8 USING gist AS OPERATOR 1 <, STORAGE double precision;

CREATE OPERATOR CLASS c FOR TYPE double precision USING btree AS OPERATOR 1 <;
