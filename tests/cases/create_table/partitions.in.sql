CREATE TABLE p1 PARTITION OF t FOR VALUES IN (1);
create table p1 partition of t for values in ('a', 'b');
create table p1 partition of t for values from (minvalue) to (100);
create table p1 partition of t for values from ('2024-01-01', 1) to ('2025-01-01', 1);
create table p1 partition of t for values with (modulus 4, remainder 0);
CREATE TABLE p2 PARTITION OF t DEFAULT;
CREATE TABLE IF NOT EXISTS public.p1 PARTITION OF public.t FOR VALUES IN (1);
CREATE UNLOGGED TABLE p1 PARTITION OF t FOR VALUES IN (1);
create table p1 partition of t (a not null, constraint c check (a > 0)) for values in (1);
create table p1 partition of t for values in (1) with (fillfactor = 70) tablespace ts;
create table p1 partition of t for values from (1) to (10) partition by range (b);
create table p1 partition of t default partition by list (a);
-- The clauses after PARTITION BY follow it, each on its line.
create table p1 partition of t for values in (1) partition by range (a) with (fillfactor = 70) tablespace ts;
create table p1 partition of t for values in (1) partition by range (a, (b + 1)) using heap;
create foreign table f1 partition of t for values in (2) server s options (table_name 'f');
