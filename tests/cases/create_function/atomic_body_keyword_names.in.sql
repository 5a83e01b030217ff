-- A BEGIN ATOMIC body ends at the END that stands where a statement would
-- begin: a CASE or END written as a name, after a dot or as a column
-- label, opens and closes nothing.
CREATE FUNCTION pick(x t) RETURNS int LANGUAGE sql
BEGIN ATOMIC
    SELECT x.case, (x).end FROM t;
    SELECT 3 AS end, 4 AS case;
    SELECT CASE WHEN x.begin THEN 1 END end;
    SELECT (x).begin atomic;
END;
CREATE PROCEDURE keep(x t) LANGUAGE sql
BEGIN ATOMIC
    INSERT INTO t (a) VALUES (1) RETURNING a AS end;
    UPDATE t SET a = 1 WHERE t.end;
END;
SELECT 5;
