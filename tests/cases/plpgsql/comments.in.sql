-- Every comment of a body stays next to the code it followed.
CREATE FUNCTION f(a int) RETURNS int LANGUAGE plpgsql AS $$
-- before the block
DECLARE
  b int := 1; -- after a declaration
BEGIN
  /* before a statement */
  b := b + a;
  IF b > 1 THEN -- after THEN
    RETURN b;
  END IF;
  RETURN 0; /* at the end */
EXCEPTION
  -- before a handler
  WHEN others THEN
    RETURN -1;
END
$$;

-- A comment over several lines inside the body.
DO $$
BEGIN
  /* first line
     second line */
  NULL;
END
$$;
