ALTER TYPE t ADD ATTRIBUTE a int CASCADE;

ALTER TYPE t ALTER ATTRIBUTE a SET DATA TYPE text;

ALTER TYPE app.compfoo ADD ATTRIBUTE f3 varchar(20) COLLATE "C", DROP ATTRIBUTE IF EXISTS f1 RESTRICT,
    ALTER ATTRIBUTE f2 TYPE numeric(10, 2) CASCADE;

ALTER TYPE compfoo RENAME ATTRIBUTE f1 TO f_one CASCADE;

-- Phrase words written in double quotes are names.
ALTER TYPE compfoo RENAME ATTRIBUTE "owner" TO "to";

ALTER TYPE mood ADD VALUE 'curious' BEFORE 'happy';
ALTER TYPE mood ADD VALUE IF NOT EXISTS 'calm' AFTER 'sad';
ALTER TYPE mood RENAME VALUE 'sad' TO 'blue';

ALTER TYPE mood RENAME TO feeling;
ALTER TYPE feeling SET SCHEMA app;

ALTER TYPE my_base SET (SEND = my_send, RECEIVE = my_receive, STORAGE = plain);
ALTER TYPE my_base SET (TYPMOD_IN = NONE);

-- A keyword as type name: the ALTER TYPE layout declines and the statement
-- is laid out as the ALTER statements of other kinds are.
ALTER TYPE cube SET (RECEIVE = cube_recv, SEND = cube_send);
