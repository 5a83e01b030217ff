SELECT CAST(CAST(x AS int) AS text) FROM t;
SELECT CAST(CAST(CAST(a AS real) AS float) + 1 AS numeric(10, 2)), CAST(b AS boolean) FROM t;
SELECT cast(coalesce(cast(a AS bigint), 0) AS text) FROM t;
