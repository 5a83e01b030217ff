select * from t where a = 1 -- trailing comment
and b = 2;
