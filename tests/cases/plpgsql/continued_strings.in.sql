-- A string constant continued on the next line is one constant to
-- PostgreSQL ('a' and, after a line break, 'b' read 'ab'). A RAISE format
-- string so continued keeps each piece on a line of its own, under the
-- first at the value column; joined on one line they would be two
-- constants.
CREATE FUNCTION check_blooms(drop_commands text, has_explicit boolean) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF drop_commands IS NULL THEN
    RETURN;
  ELSIF has_explicit THEN
    RAISE EXCEPTION
      'existing bloom filter sparse indexes on smallint columns are incompatible '
      'with this version of TimescaleDB'
      USING
        DETAIL = E'These indexes must be dropped before upgrading:\n'
                 || drop_commands,
        HINT = 'Decompress and compress the affected chunks.';
  END IF;
  RAISE NOTICE 'no blooms '
  'to drop';
  raise 'table % has '
        'no rows',
        drop_commands;
  RAISE WARNING E'escapes\t'
    'go on\t' USING HINT = 'h';
  raise 'three'

     ' pieces'
   ' in all';
END
$$;

-- Other statements write a continued constant as the expression layout
-- does, its later pieces on lines of their own.
DO $$
DECLARE
  greeting text := 'hello, '
    'world';
BEGIN
  greeting := 'hello '
    'again';
  PERFORM length('one '
    'two');
  EXECUTE 'select '
    '1';
END
$$;
