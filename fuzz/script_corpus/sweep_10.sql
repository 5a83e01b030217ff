select (select count(*) from t) + 1 as n;
