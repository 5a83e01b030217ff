-- Cursor declarations line up with the other declarations; their queries
-- follow on the lines below. The argument types are read whole: float(24)
-- is float4.
CREATE FUNCTION cursors(p text) RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  c CURSOR FOR SELECT a, b FROM t WHERE x = 1;
  c2 NO SCROLL CURSOR (a float(24), b character varying(10), k double precision) FOR SELECT a, b, k;
  key refcursor;
  a int;
  b int;
  cur refcursor;
BEGIN
  OPEN c;
  OPEN c2(1.5, 'x', 2);
  OPEN c2(1.5, b := p, k := a + 1);
  OPEN key FOR SELECT 1 FROM t;
  OPEN cur SCROLL FOR SELECT a FROM t WHERE b = p;
  FETCH NEXT FROM cur INTO a, b;
  FETCH cur INTO a;
  FETCH RELATIVE -2 FROM cur INTO a;
  MOVE FORWARD 2 IN cur;
  MOVE key;
  CLOSE cur;
  CLOSE key;
  RETURN a;
END $$;

-- The worked examples.
DO $$
DECLARE
  cur refcursor;
  c CURSOR (x int, b int) FOR SELECT x, b;
  a int;
  b int;
BEGIN
  fetch next from cur into a, b;
  close cur;
  open c(1, b := 2);
END $$;

-- A cursor declared with IS keeps its words.
DO $$
DECLARE
  c CURSOR IS SELECT 1 FOR UPDATE;
BEGIN
  NULL;
END $$;

-- OPEN ... FOR EXECUTE takes the dynamic clauses of EXECUTE; a cursor loop
-- over a bound cursor reads its arguments on the header line.
DO $$
DECLARE
  cur refcursor;
  c CURSOR (k int) FOR SELECT k;
  r record;
BEGIN
  OPEN cur FOR EXECUTE 'select * from t where a = $1' USING 5;
  OPEN cur SCROLL FOR EXECUTE format('select * from %I', 't') USING 1, 2;
  FOR r IN c(7) LOOP
    RAISE NOTICE '%', r;
  END LOOP;
END $$;
