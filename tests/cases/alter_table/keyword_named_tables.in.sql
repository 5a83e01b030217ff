-- A table named by a word that elsewhere puts a name after it (SET
-- TABLESPACE x, NOTIFY x, INHERIT x) is a name: the word after it is not.
ALTER TABLE tablespace RENAME a TO b;
ALTER TABLE inherit RENAME a TO b;
ALTER TABLE notify RENAME a TO b;
ALTER TABLE listen RENAME a TO b;
ALTER TABLE unlisten RENAME a TO b;
ALTER TABLE partition RENAME a TO b;
ALTER TABLE schema RENAME a TO b;
ALTER TABLE "column" RENAME a TO b;
ALTER TABLE t SET TABLESPACE x;
ALTER TABLE t SET SCHEMA owner;
ALTER TABLE t ADD COLUMN d integer REFERENCES options (id), ADD CONSTRAINT f FOREIGN KEY (e) REFERENCES options (id);
ALTER TABLE t OF integer;
ALTER TABLE t OF smallint, ADD COLUMN c int;
