select ((a)), ((a + b)) as c, (a or b), a and b as flag, (select 1), (1, 2) from t;

select distinct on (a) a, b from t;

select distinct on (a, b) a from t;
