SELECT * FROM CAST(x AS integer);
SELECT * FROM CAST(x AS double precision) AS d;
SELECT * FROM CAST(x AS int ARRAY);
SELECT * FROM CAST(x AS "MyType") y;
