-- Clauses the formatter does not model keep the statement as written
CREATE DOMAIN d AS int DEFAULT 1 IS NOT DISTINCT FROM 2;

CREATE DOMAIN d AS int CHECK (VALUE > 0) NO INHERIT;

CREATE DOMAIN d AS int CHECK (VALUE > 0) INITIALLY DEFERRED;
