-- A body that PL/pgSQL does not compile is kept byte for byte, whatever
-- statement of it the parser rejects: Go template placeholders in a
-- migration, or any other text that is no PL/pgSQL.
DO $$ BEGIN ALTER TABLE {{ index .Options "Namespace" }}.t ADD COLUMN x int; END $$;
DO $$
BEGIN
    INSERT INTO {{ .Ns }}.t (a) SELECT a FROM u;
END
$$;
DO $$ DECLARE v int; BEGIN IF {{ .Enabled }} THEN v := 1; END IF; END $$;
DO $$ DECLARE v int; BEGIN v := {{ .Default }};   PERFORM 1; END $$;
CREATE FUNCTION rows_of(n int) RETURNS SETOF t LANGUAGE plpgsql AS $$
BEGIN
    RETURN QUERY SELECT * FROM {{ .Ns }}.t WHERE id = n;
END
$$;
CREATE FUNCTION o() LANGUAGE plpgsql AS $$BEGIN INSERT INTO select INTO b;END$$;
CREATE FUNCTION o() LANGUAGE plpgsql AS $$DECLARE]BEGIN FOR i IN 1 .&LOOP END LOOP;END$$;

-- A body is compiled with its routine's header: names the header declares
-- are known, so a body that assigns to a parameter is laid out.
CREATE FUNCTION bump(n int, OUT m int) LANGUAGE plpgsql AS $$
BEGIN m := n+1; n := 0; END
$$;
CREATE FUNCTION next_ids(n int) RETURNS SETOF int LANGUAGE plpgsql AS $$
BEGIN RETURN NEXT n; RETURN QUERY SELECT n+1; END
$$;
-- The same holds for a routine a body creates.
DO $$
BEGIN
  CREATE FUNCTION inner_bump(n int) RETURNS int LANGUAGE plpgsql AS $b$ BEGIN n := n+1; RETURN n; END $b$;
  CREATE FUNCTION inner_kept() RETURNS void LANGUAGE plpgsql AS $b$ BEGIN DROP TABLE {{ .T }}; END $b$;
END
$$;
