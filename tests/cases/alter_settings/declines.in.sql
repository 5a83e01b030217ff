-- Forms of another shape go to the generic formatter
ALTER ROLE bob SET TABLESPACE fast;

ALTER ROLE bob   RESET ALL work_mem;

ALTER ROLE app.bob SET work_mem = '1MB';

ALTER USER bob IN SCHEMA s RESET work_mem;
