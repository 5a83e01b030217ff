select a, count(*) filter (where b > 1) as n from t group by rollup (a, b), cube (c) order by a nulls first;
