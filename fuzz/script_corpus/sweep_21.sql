select array(select x from t), row(1, 2), (1, 2)::text from t;
