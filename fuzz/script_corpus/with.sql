with x as (select 1) select * from x;

with recursive t(n) as (select 1 union all select n + 1 from t) select n from t;

with t(a, b) as (select 1, 2) select a from t;

with x as materialized (select 1), y as not materialized (select 2) select 3;
