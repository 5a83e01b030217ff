-- After a bracketed expression's dot any word names a field, keywords
-- included: the clauses around them stay where they are.
SELECT 1 AS x, (t).as, (t).from FROM t;
SELECT (rec).order.limit, (arr[1]).where, arr[2].select, (t).*, $1.group
FROM t
WHERE (t).where AND (t) . /* the field */ end = 1
GROUP BY (t).group
ORDER BY (t).order DESC
LIMIT (t).limit;
UPDATE t SET a = (b).set, c = (d).returning WHERE (t).where RETURNING (t).returning AS r;
SELECT a LIKE (t).escape ESCAPE '!' FROM t;
DO $$
DECLARE
    r record;
    n int := (r).from;
BEGIN
    n := (r).select + (r).end;
    PERFORM (r).case FROM t WHERE (r).where;
    UPDATE t SET a = (r).set WHERE (t).end;
END
$$;
