select * from t order by a fetch next 1 row with ties;
