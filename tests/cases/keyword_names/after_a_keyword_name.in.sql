-- A keyword standing as a name (an alias, a type, a constraint) is a name
-- to the words after it: BY opens no ORDER BY list, AS no alias there.
UPDATE t AS by SET x = 1;
UPDATE t by SET x = 1 WHERE by.x > 0;
DELETE FROM t by USING u WHERE true;
SELECT x by FROM t;
SELECT x AS as, y AS by FROM t ORDER BY by;
SELECT * FROM t JOIN LATERAL (SELECT 1) AS by ON true;
SELECT * FROM t by LEFT JOIN u ON true;
SELECT count(*) OVER by FROM t WINDOW by AS (PARTITION BY by ORDER BY by);
SELECT * FROM ROWS FROM (f(1) AS (by int));
SELECT x::by, CAST(y AS by) FROM t;
INSERT INTO t VALUES (1) ON CONFLICT ON CONSTRAINT by DO NOTHING;
MERGE INTO t AS by USING s ON by.a = s.a WHEN MATCHED THEN UPDATE SET by = s.by;
CREATE INDEX by ON t (c) WHERE by > 0;
CREATE AGGREGATE a(by int) (SFUNC = f, STYPE = int);
DROP FUNCTION f(by int);
