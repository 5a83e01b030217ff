select 1 from t group by grouping sets ((a, b), (a), ());
