-- Integer ranges: ".." without blanks, REVERSE and BY in lower case.
CREATE FUNCTION loop_ranges(n integer) RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  total integer := 0;
  i integer;
  v integer[] := ARRAY[1, 2, 3];
BEGIN
  FOR i IN 1 .. 10 LOOP
    total := total + i;
  END LOOP;
  FOR i IN REVERSE 10..1 BY 2 LOOP
    total := total - i;
  END LOOP;
  <<outer>>
  FOR i IN -1 .. abs(n) + 1 BY v[2] LOOP
    EXIT outer WHEN i > 3;
  END LOOP outer;
  WHILE n > 0 AND total < 100 LOOP
    n := n - 1;
  END LOOP;
  RETURN total;
END
$$;

-- Loops over queries: the query on the lines below the header, one TAB
-- deeper; a dynamic query joined as EXECUTE joins it; EXPLAIN through the
-- statement formatter.
CREATE FUNCTION loop_queries(q text) RETURNS SETOF text LANGUAGE plpgsql AS $$
DECLARE
  r record;
  a integer;
  b text;
  line text;
BEGIN
  FOR r IN SELECT id, name FROM items WHERE kind IN (1, 2) ORDER BY id LOOP
    RETURN NEXT r.name;
  END LOOP;
  FOR a, b IN (SELECT 1, 'x') LOOP
    RETURN NEXT b;
  END LOOP;
  FOR r IN WITH w AS (SELECT 1 AS x) SELECT x FROM w LOOP
    NULL;
  END LOOP;
  FOR a, b IN EXECUTE q LOOP
    RETURN NEXT b;
  END LOOP;
  FOR r IN EXECUTE q USING a, b LOOP
    NULL;
  END LOOP;
  FOR line IN EXPLAIN SELECT * FROM items LOOP
    RETURN NEXT line;
  END LOOP;
END
$$;

-- FOREACH over an array, with and without SLICE; a loop variable named
-- like a keyword is written quoted.
CREATE FUNCTION loop_arrays(arr integer[]) RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  x integer;
  s integer[];
  "end" integer;
BEGIN
  FOREACH x IN ARRAY arr LOOP
    NULL;
  END LOOP;
  FOREACH s SLICE 1 IN ARRAY arr LOOP
    NULL;
  END LOOP;
  FOR "end" IN 1..2 LOOP
    NULL;
  END LOOP;
  RETURN x;
END
$$;
