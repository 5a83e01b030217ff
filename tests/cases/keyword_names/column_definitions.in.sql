-- A column's name in a column list or a list of column definitions is a
-- name whatever it spells: no VALUES list opens there, and no BETWEEN.
SELECT * FROM t AS values (values);
SELECT * FROM f() AS x (values int, b int);
SELECT * FROM ROWS FROM (f(1) AS (values int));
SELECT * FROM (VALUES (1), (2)) AS v (values);
SELECT * FROM XMLTABLE('/' PASSING x COLUMNS between int PATH 'a', path text);
SELECT * FROM JSON_TABLE(j, '$' COLUMNS (between int PATH '$.a', exists int EXISTS));
SELECT * FROM JSON_TABLE(j, '$' COLUMNS (by int PATH '$.a'));
