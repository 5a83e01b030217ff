-- Statements PostgreSQL rejects, formatted without validation.
create table t;
create table t (a int;
create table t of;
create table t (x int,);
create table t (,);
create table p1 partition of t for values in (1) x.y;
