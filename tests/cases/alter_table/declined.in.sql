-- Actions without a layout of their own: the statements stay as written.
ALTER TABLE t RENAME a TO b;
ALTER FOREIGN TABLE ft OPTIONS (ADD host 'db');
