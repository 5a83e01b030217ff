create table t as select 1 as a;

create table t (a, b) as select 1, 2;

CREATE TEMP TABLE t AS SELECT * FROM s WHERE x > 0;

-- A head of 24 characters or more puts the name on the next line.
create table if not exists public.t as select 1;

create unlogged table t using heap with (fillfactor = 70) tablespace ts as table s;
create table t without oids as select 1;

create global temporary table t on commit delete rows as select 1;
create temp table t on commit preserve rows as select 1 with data;
create temporary table t on commit drop as select 1 with no data;

-- GENERATED ... AS inside the element list is no CREATE TABLE ... AS.
create table t (c int generated always as (1) stored);
