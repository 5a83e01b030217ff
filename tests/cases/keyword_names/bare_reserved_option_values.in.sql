-- CHECK written bare as an option's value is read as a string, quoted as a
-- name: it stays bare wherever a storage parameter or definition option
-- takes it, a quoted "check" stays quoted.
CREATE INDEX i ON t (c) WITH (x = check);
CREATE INDEX i ON t (c) WITH (fillfactor = 1, x = check, y = "check");
CREATE TABLE t (c int, CONSTRAINT k UNIQUE (c) WITH (a = check, b = 1));
CREATE TABLE t (c int PRIMARY KEY WITH (a = check, b = 1));
CREATE TABLE t (c int, EXCLUDE USING gist (c WITH =) WITH (a = check, b = 1));
ALTER TABLE t ADD CONSTRAINT k UNIQUE (c) WITH (a = check, b = 1);
CREATE TABLE t (c int) WITH (a = check, b = 1) TABLESPACE s;
CREATE MATERIALIZED VIEW v WITH (a = check, b = 1) AS SELECT 1;
CREATE VIEW v WITH (a = check, b = 1) AS SELECT 1;
ALTER TABLE t ALTER c SET (a = check, b = 1);
ALTER INDEX i SET (a = check, b = 1);
ALTER TABLESPACE s SET (a = check, b = 1);
CREATE COLLATION c (a = check, b = 1);
CREATE TEXT SEARCH DICTIONARY d (TEMPLATE = simple, x = check);
ALTER OPERATOR === (int, int) SET (restrict = check, join = check);
CREATE TYPE t (a = check, b = 1);
ALTER TABLE t ADD CHECK (c > 0), ADD CONSTRAINT k CHECK (c < 9) NOT VALID;
