select t.* from t where (a, b) in ((1, 2), (3, 4));
