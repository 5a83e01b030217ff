select sum(x) over (partition by a order by b rows between unbounded preceding and current row) from t;
