SELECT DISTINCT a, (b + 1) FROM t WHERE a = 1 GROUP BY a, b HAVING b > 1 ORDER BY 1, 2 LIMIT 10 FOR UPDATE OF t NOWAIT;

SELECT a FROM t;;

select a, b from t group by a having b > 1;

select a, b from t having b > 1;

select a from t order by 1, b offset 5 fetch first 3 rows only;

select a into x from t where b;

select;
