selec 1;
select (1;
select a from, a::int;
select 1 +;
select a, from t where;
