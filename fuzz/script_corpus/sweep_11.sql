select case when a then 1 when b then 2 else 3 end, coalesce(a, b, c) from t;
