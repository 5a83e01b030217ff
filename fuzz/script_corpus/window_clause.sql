select sum(x) over w from t window w as (partition by a order by b);
