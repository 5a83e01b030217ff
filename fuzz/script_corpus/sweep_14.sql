with a as (select 1), b as (select * from a) select * from b union select * from a;
