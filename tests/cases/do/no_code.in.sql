-- A DO without its code string: kept, and the PL/pgSQL check skips it.
DO LANGUAGE plpgsql;
DO $$BEGIN NULL; END$$;
