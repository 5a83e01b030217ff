select * from t order by a using <, b;
