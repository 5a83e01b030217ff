select a from t where a = 1 and b = 2 or c between 1 and 2;

select a from t where (a = 1);

select a from t where (a, b) = (1, 2);

select count(*) filter (where a > 1 and b > 1) from t;

select a from t where case when a and b then 1 end = 1 or c;
