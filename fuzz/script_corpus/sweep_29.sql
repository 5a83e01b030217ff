select * from t where a between symmetric 1 and 10 or not b;
