-- EXECUTE on one line when INTO and USING hold one item each, in the
-- order written; with a list, every clause on a line of its own and the
-- items at the value column.
CREATE FUNCTION dynamic_execute(q text, p integer) RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  a integer;
  b integer;
BEGIN
  EXECUTE 'select 1' INTO a;
  EXECUTE q INTO STRICT a, b USING p;
  EXECUTE q USING p INTO a;
  EXECUTE format('select %s from t where id = $1', quote_ident(q)) USING p;
  execute q; -- no clauses at all
  RETURN a + b;
END
$$;

-- RETURN QUERY EXECUTE joins its clauses the same way.
CREATE FUNCTION dynamic_return(q text, lo integer, hi integer) RETURNS SETOF integer LANGUAGE plpgsql AS $$
BEGIN
  RETURN QUERY EXECUTE q USING lo;
  RETURN QUERY EXECUTE q USING lo, hi;
END
$$;
