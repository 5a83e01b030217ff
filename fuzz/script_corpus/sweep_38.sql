select percentile_cont(0.5) within group (order by x) from t;
