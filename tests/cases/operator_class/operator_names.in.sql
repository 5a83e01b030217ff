-- An item's operator is written as every designator of an operator writes
-- it, however the schema and the dot were spelled.
CREATE OPERATOR CLASS c1 FOR TYPE int4 USING btree AS
    OPERATOR 1 public.<^,
    OPERATOR 2 PUBLIC . <^,
    OPERATOR 3 "public".<^ (int4, int4),
    OPERATOR 4 <^;
ALTER OPERATOR FAMILY f USING btree ADD OPERATOR 1 Pg_Catalog . = (int4, int2);
DROP OPERATOR PUBLIC . <^ (int4, int4);
