select s.x from (select x from t where x > 1) as s;

select * from t, lateral (select u.v from u where u.k = t.k) l;

select * from rows from (f(1), g(2)) with ordinality as r (a, b, n);

select * from t as x tablesample bernoulli (10) repeatable (7);

select * from t tablesample "SYSTEM" (5);

select * from t *, only u, unnest(a) as w (v);
