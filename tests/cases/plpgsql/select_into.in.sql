-- INTO [STRICT] stands after the select list, wherever it was written.
CREATE FUNCTION select_into(k integer) RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  r record;
  a integer;
  b integer;
BEGIN
  SELECT INTO STRICT r * FROM t WHERE id = 1;
  SELECT INTO a, b x, y FROM t;
  SELECT INTO a count(*) FROM t GROUP BY k ORDER BY 1 LIMIT 1;
  SELECT x INTO a FROM t WHERE id = k;
  SELECT x, y FROM t WHERE id = k INTO STRICT a, b;
  SELECT INTO r.f 1;
  WITH w AS (SELECT 1 AS x) SELECT x INTO a FROM w;
  INSERT INTO t (x) VALUES (k) RETURNING id INTO a;
  UPDATE t SET x = 1 WHERE id = k RETURNING x INTO STRICT b;
  DELETE FROM t WHERE id = k RETURNING x INTO b;
  RETURN a + b;
END
$$;
