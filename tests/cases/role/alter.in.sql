ALTER ROLE old_name RENAME TO new_name;
ALTER USER u RENAME TO "New Name";

ALTER GROUP staff ADD USER alice, bob;
ALTER GROUP staff DROP USER carol;

-- settings go their own way
ALTER ROLE bob SET work_mem = '64MB';
ALTER USER bob WITH NOSUPERUSER CREATEDB;
