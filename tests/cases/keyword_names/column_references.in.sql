select date, value from t;
SELECT Date, VALUE FROM t WHERE date > now() - interval '1 day';
-- aliases and qualified references stay as written
select x as date, t.value, "comment" from t;
select count(*), count from t group by count order by count desc;
