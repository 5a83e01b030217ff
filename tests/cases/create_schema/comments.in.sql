CREATE SCHEMA s -- the schema
    CREATE TABLE t (a int) -- first
    /* grant */ GRANT SELECT ON t TO u; -- end
