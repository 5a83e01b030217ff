-- Actions laid out by the ALTER TABLE action renderer; VALUE stays bare
ALTER DOMAIN positive ADD CONSTRAINT positive_check CHECK (VALUE > 0);

ALTER DOMAIN positive ADD CHECK (VALUE > 0 AND "value" < 100);

-- the string keeps its quoted "value"
alter domain doc add check (value <> '"value"');

ALTER DOMAIN positive ADD CONSTRAINT c CHECK (VALUE > 0) NOT VALID;

ALTER DOMAIN positive DROP CONSTRAINT positive_check;

ALTER DOMAIN positive DROP CONSTRAINT IF EXISTS positive_check CASCADE;

ALTER DOMAIN positive VALIDATE CONSTRAINT positive_check;

ALTER DOMAIN positive RENAME CONSTRAINT a TO b;

ALTER DOMAIN positive RENAME TO strictly_positive;

ALTER DOMAIN positive SET SCHEMA app;

ALTER DOMAIN zip DROP CONSTRAINT zip_check RESTRICT;

ALTER DOMAIN zip ADD CONSTRAINT nn NOT NULL;
