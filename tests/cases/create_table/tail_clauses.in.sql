CREATE TABLE t (a int) PARTITION BY RANGE (a) WITH (fillfactor=70) TABLESPACE ts;
create table t (a int, b int) partition by range (a, b);
create table t (a int, b int) partition by hash ((a + b));
create table t (a int) inherits (p1, p2);
create table t (a int) inherits (p1);
create table t (a int) without oids;
create temp table t (a int) on commit preserve rows;
create temp table t (a int) on commit drop;
create table t (a int) using heap with (fillfactor = 70);
create table t (a int) with (fillfactor = 70, autovacuum_enabled = false);
create foreign table t (a int) server s options (schema_name 'x', table_name 'y');
-- A partitioned table that inherits: PARTITION BY counts as a clause only
-- where it comes first.
create table t (a int) inherits (p) partition by range (a);
-- Clause keywords of two words read across a line break.
create table t (a int) partition
by range (a);
create temp table t (a int) on
commit drop;
