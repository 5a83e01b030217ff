select * from t where x = (select max(x) from t) and y <> all (select y from u);
