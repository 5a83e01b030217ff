-- A body kept as written comes out byte for byte: all of its text between
-- the quotes, the white space around it and a final ";" included.
DO $$ BEGIN PERFORM {{ x }}; END; $$;
DO $$
    BEGIN
        PERFORM {{ x }};
    END;

$$;
DO 'BEGIN PERFORM ''{{ x }}'' FROM {{ t }}; END;';
CREATE FUNCTION kept() RETURNS void LANGUAGE plpgsql AS $body$
  BEGIN DELETE {{ t }}; END;  $body$;
CREATE PROCEDURE kept_too() LANGUAGE plpgsql AS '  BEGIN NULL END;  ';
-- A SQL body the parser rejects, likewise.
DO LANGUAGE sql $$ select (1; $$;
CREATE FUNCTION kept_sql() RETURNS int LANGUAGE sql AS $$
  select cast(x '
$$;
