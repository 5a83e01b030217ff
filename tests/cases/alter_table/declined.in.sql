-- Actions ALTER TABLE has no layout for: the general ALTER layout takes them.
ALTER TABLE t RENAME a TO b;
ALTER FOREIGN TABLE ft OPTIONS (ADD host 'db');
