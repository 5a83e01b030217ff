select count(distinct a), string_agg(b, ',' order by b) from t;
