ALTER OPERATOR FAMILY integer_ops USING btree ADD
    OPERATOR 1 < (int4, int2),
    OPERATOR 3 pg_catalog.= (int4, int2),
    FUNCTION 1 (int4, int2) btint42cmp(int4, int2),
    FUNCTION 2 int4_sortsupport;

ALTER OPERATOR FAMILY gist_ops USING gist ADD
    OPERATOR 15 <-> (point, point) FOR ORDER BY pg_catalog.float_ops,
    OPERATOR 16 @@ (point, text) FOR SEARCH,
    STORAGE box;

-- A FUNCTION item without a function name is not one of the item forms:
-- the list is written token by token.
ALTER OPERATOR FAMILY integer_ops USING btree DROP OPERATOR 1 (int4, int2), FUNCTION 1 (int4, int2);

ALTER OPERATOR CLASS int_ops USING btree SET SCHEMA app;
