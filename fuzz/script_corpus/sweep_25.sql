select * from t limit all offset 3 rows;
