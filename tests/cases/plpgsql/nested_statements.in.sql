-- PREPARE and DEALLOCATE in a body are laid out as at the top level, one
-- level deeper.
CREATE FUNCTION prepare_usage_query() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    IF current_setting('server_version_num')::int < 180000 THEN
        prepare total_stmt as select sum(total_bytes)
        from pg_backend_memory_contexts
		where parent = 'TopTransactionContext';
    ELSE
        PREPARE total_stmt (text) AS SELECT sum(m.total_bytes) FROM pg_backend_memory_contexts m WHERE m.name = $1;
    END IF;
    DEALLOCATE total_stmt;
    DEALLOCATE PREPARE ALL;
END;
$$;

-- A DO block in a body: its own body is laid out after its dollar quote,
-- whose tag differs from the one around it.
DO $$
DECLARE
    tap record;
BEGIN
    PREPARE notempty AS SELECT id, name FROM names WHERE name IN ('Jacob', 'Emily') ORDER BY id;
    DO $inner$ BEGIN RAISE NOTICE 'inner'; END $inner$;
    do 'begin perform 1; end';
    DO LANGUAGE plpgsql $inner$ DECLARE n int := 1; BEGIN n := n + 1; END $inner$;
END
$$;
