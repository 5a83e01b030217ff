select a from t where (a. b) = (1, 2);
select (a . b . c) = 1, (x.y. z), (t).f;
