CREATE VIEW v AS SELECT a FROM t;

create or replace view v as select 1;

-- A head of 24 characters or more puts the name on the next line.
create or replace temp view v as select 1;

create temporary recursive view nums (n) as values (1) union all select n + 1 from nums where n < 10;

create view s.v (a, b) as select 1, 2;

create view v (a) with (security_barrier, check_option = local) as select 1;

-- Brackets around the whole query are dropped; others stay.
create view v as (select 1);
create view v as (select 1) union (select 2);
