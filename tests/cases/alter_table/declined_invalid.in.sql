-- Statements the parser rejects: what cannot be laid out stays as written.
ALTER TABLE t DROP COLUMN a,;
ALTER TABLE t FOO;
ALTER TABLE t ADD CONSTRAINT c;
ALTER TABLE t ALTER COLUMN a.b SET DEFAULT 1;
ALTER TABLE if;
ALTER TABLE t;

-- VALUES without a bound falls back to one line after the partition name.
ALTER TABLE t ATTACH PARTITION p FOR VALUES;
