-- Statements that PostgreSQL rejects and the layout does not model are kept.
create unlogged view v as select 1;

create or replace materialized view mv as select 1;

create view v tablespace ts as select 1;

create local table t as select 1;

create view v;

create view v as;

create materialized view mv as with no data;
