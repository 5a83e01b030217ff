-- Exception handlers: the conditions in lower case with a string literal
-- kept, each handler one TAB in and its statements two.
DO $$
BEGIN
  NULL;
EXCEPTION
  WHEN division_by_zero OR SQLSTATE '22012' THEN
    RETURN;
  WHEN OTHERS THEN
    NULL;
END
$$;

-- Declarations line up at the value column: defaults, CONSTANT, record,
-- ALIAS FOR a positional parameter, and %TYPE with NOT NULL.
CREATE FUNCTION worked_declare(integer) RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  total integer := 0;
  label CONSTANT text DEFAULT 'x';
  r record;
  a ALIAS FOR $1;
  other_name t.col%TYPE NOT NULL := 1;
BEGIN
  RETURN total;
END;
$$;

-- IF with ELSEIF written as elsif, and EXIT with a label and a condition.
DO $$
<<main>>
BEGIN
  IF true THEN NULL; ELSEIF false THEN RETURN; ELSE EXIT main WHEN true; END IF;
END
$$;

-- A CASE statement with a selector: WHEN, THEN and ELSE in a TAB column.
DO $$
BEGIN
  CASE x WHEN 1 THEN NULL; ELSE RETURN; END CASE;
END
$$;

-- A labelled loop whose END LOOP names its label.
DO $$
BEGIN
  <<lbl>>
  LOOP NULL; END LOOP lbl;
END
$$;

-- An IF condition that is an AND chain puts each further operand on a line
-- of its own.
DO $$
BEGIN
  IF a > 0 AND b > 0 THEN
    NULL;
  END IF;
END
$$;

-- PERFORM takes the select layout with its keyword cell widened.
DO $$
BEGIN
  PERFORM x;
END
$$;
