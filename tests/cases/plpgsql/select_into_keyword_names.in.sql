-- A name that PostgreSQL lets stand unquoted although it is a keyword
-- (policy, type, ...) is quoted in a query whose INTO stands anywhere:
-- PL/pgSQL takes the INTO out before the query is parsed.
DO $$
DECLARE v int; ids int[];
BEGIN
    SELECT n FROM q WHERE policy = 1 INTO v;
    SELECT array_agg(n) FROM q WHERE type = 'x' INTO ids;
    SELECT n FROM q INTO STRICT v WHERE key = 2;
    DELETE FROM q WHERE owner = 3 RETURNING n INTO v;
END
$$;
