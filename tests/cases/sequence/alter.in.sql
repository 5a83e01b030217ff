ALTER SEQUENCE s RESTART;

ALTER SEQUENCE IF EXISTS s RESTART WITH 5 OWNED BY NONE;

alter sequence s increment 2 as integer start 1 no cycle;

-- a sequence named if
ALTER SEQUENCE if RESTART 3;

-- other actions go through the ALTER actions of other object kinds
ALTER SEQUENCE s OWNER TO bob;

ALTER SEQUENCE s RENAME TO t;

ALTER SEQUENCE IF EXISTS s SET SCHEMA archive;

alter sequence s set unlogged;
