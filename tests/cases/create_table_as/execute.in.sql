CREATE TABLE t AS EXECUTE p (1);

create table t as execute p;

create table t (a, b) as execute "Plan" (1, 'x') with no data;

create temp table t as execute p(now()) with data;
