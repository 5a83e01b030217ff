-- The word after a column's name belongs to its type, a type named like a
-- constraint word too.
CREATE TABLE t (c generated, d generated NOT NULL, e generated[] GENERATED ALWAYS AS (NULL) STORED);
ALTER TABLE t ADD COLUMN c generated;
CREATE TYPE ty AS (c generated);
