select * from t tablesample bernoulli (10) repeatable (42);
