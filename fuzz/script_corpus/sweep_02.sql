select distinct on (a, b) * from t order by a, b, c desc;
