CREATE TABLE t (a int);
CREATE UNLOGGED TABLE IF NOT EXISTS public.t (a int)
;
CREATE TEMP TABLE t ();
create global temporary table t (a int);
create table t of mytype;
create table "if" (a int);
create table t (a int);
create foreign table ft (a int options (column_name 'A'), b text) server s options (schema_name 'x', table_name 'y');
