CREATE FUNCTION f(a integer) RETURNS integer LANGUAGE plpgsql AS $$
#variable_conflict use_column
DECLARE
  total integer := 0;
  count int;
BEGIN
  <<inner>>
  DECLARE x int := CAST(a AS integer);
  BEGIN
    total := total + x;  -- add
  EXCEPTION
    WHEN division_by_zero OR SQLSTATE '22012' THEN
      RETURN 0;
    WHEN OTHERS THEN
      NULL;
  END inner;
  IF total > 10 THEN
    total := CASE WHEN a > 1 THEN 1 ELSE 2 END;
  ELSIF total < 0 THEN
    RETURN -1;
  END IF;
  LOOP
    EXIT WHEN total > 100;
    total := total * 2;
  END LOOP;
  RETURN total;
END;
$$;

-- A body of BEGIN END alone, with and without its final semicolon.
DO $$BEGIN END$$;
DO $$ BEGIN END; $$;

-- The outer label goes on a line of its own; END repeats it.
DO $$
<<Main>>
BEGIN
  NULL;
END Main;
$$;

-- A DECLARE with no declarations disappears; a keyword PostgreSQL does not
-- reserve names a variable.
DO $$
DECLARE
BEGIN
  DECLARE
    value text := 'v';
  BEGIN
    NULL;
  END;
END
$$;

-- EXCEPTION splits a body only when WHEN follows it; handlers may be empty
-- of statements, and a CASE expression's END does not end the statement.
CREATE PROCEDURE p(n integer) LANGUAGE plpgsql AS $$
BEGIN
  n := CASE WHEN n > 0 THEN n END;
  COMMIT;
EXCEPTION
  WHEN unique_violation THEN
  WHEN "division_by_zero" OR SQLSTATE '22012' THEN
    ROLLBACK;
END
$$;
