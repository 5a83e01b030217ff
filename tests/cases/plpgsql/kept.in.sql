-- Bodies the engine does not lay out are kept as written.
CREATE FUNCTION empty() RETURNS void LANGUAGE plpgsql AS $$ $$;
CREATE FUNCTION bare() RETURNS void LANGUAGE plpgsql AS $$ NULL; $$;
CREATE FUNCTION one_word() RETURNS void LANGUAGE plpgsql AS $$ BEGIN $$;
-- No ";" after the last statement.
DO $$ BEGIN NULL END $$;
-- An empty statement.
DO $$ BEGIN ; END $$;
-- Two semicolons after END.
DO $$ BEGIN NULL; END;; $$;
-- A directive before a label.
DO $$
#option dump
<<b>> BEGIN NULL; END b
$$;
-- A number after END is no label.
DO $$ BEGIN NULL; END 1 $$;
-- A handler condition that is a number.
DO $$ BEGIN NULL; EXCEPTION WHEN 1 THEN NULL; END $$;
-- A RAISE option given with := keeps the whole body.
DO $$ BEGIN   RAISE NOTICE 'x' USING HINT := 'y';   END $$;

-- A query the statement formatter cannot read (no query PL/pgSQL reads
-- either) keeps the body: its kept text indented into the body would move
-- again on every run.
CREATE FUNCTION broken() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  DELETE mfor order_cache
      WHERE order_id = 1;
END;
$$;

-- An SQLSTATE code continued on the next line is one constant to
-- PostgreSQL; written on one line it would be two.
DO $$ BEGIN RAISE SQLSTATE '22'
'012'; END $$;
