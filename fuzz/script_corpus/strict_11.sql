select a from t order by a offset 5 rows fetch first 10 rows only;

SELECT a Fuuidt ORDER BY a FETCH NEXT 1 ROW WITH TIES;

select a from t order by a fetch first "'" rows only;
