-- A record named by a word PL/pgSQL reserves (if, loop, while, ...) is
-- declared quoted; a field of it written bare stays bare, as PL/pgSQL
-- reads no dotted name there and leaves the field to the SQL text.
DO $$
DECLARE
  "if" record;
  "loop" record;
  "by" accounts%ROWTYPE;
  x int;
BEGIN
  PERFORM if.f;
  x := loop.total + by.balance;
  IF by.open THEN
    RAISE NOTICE '%', if.f;
  END IF;
  SELECT if.a + loop.b INTO x FROM accounts;
END $$;

-- A record named by a word SQL reserves that PL/pgSQL does not (and,
-- table, user, ...) names its field in SQL only quoted: written bare, the
-- body does not compile, and is kept as written.
DO $$
DECLARE
  "and" record;
BEGIN
  PERFORM and.f;
END $$;
