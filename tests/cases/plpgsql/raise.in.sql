-- RAISE with a level, a condition, a format string and its arguments, and
-- the USING options: one option that fits stays on the line, two or more
-- (or arguments) take the aligned layout.
CREATE FUNCTION report(v integer) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  RAISE WARNING 'x';
  raise Division_By_Zero;
  raise sqlstate '22012' using message = 'x';
  raise notice using message = 'x';
  RAISE USING ERRCODE = 'unique_violation', MESSAGE = 'dup: ' || v;
  raise exception 'bad' using hint = 'check';
  raise exception 'bad' using hint = 'check', detail = 'd';
  raise notice 'value: %', v;
  RAISE 'a % and %', v, v + 1 USING HINT = $h$see the log$h$;
  RAISE INFO E'tab\there';
  RAISE DEBUG 'in %', (SELECT count(*) FROM pg_class c JOIN pg_namespace n USING (oid));
EXCEPTION
  WHEN OTHERS THEN
    RAISE;
END;
$$;

-- A value too long for one line goes to the block, each option at the
-- value column.
DO $$
DECLARE
  payload_identifier text;
BEGIN
  RAISE EXCEPTION USING MESSAGE = CASE WHEN payload_identifier IS NULL THEN 'missing payload' ELSE 'bad payload ' || payload_identifier END;
END
$$;

-- ASSERT with and without a message.
DO $$
DECLARE
  n int := 1;
BEGIN
  ASSERT n > 0;
  assert n = 1, 'n is ' || n;
  ASSERT n > 0 AND n < 10, 'out of range';
END
$$;

-- ASSERT with a condition over several lines, and its message after it.
DO $$
BEGIN
  ASSERT (SELECT count(*) FROM accounts WHERE balance < 0 AND status = 'open') = 0 AND current_setting('app.mode') = 'strict', 'negative balances found in open accounts';
  ASSERT some_long_function_name(first_argument) > another_function(second_argument, third_argument);
END $$;
