-- psql counts a BEGIN, CASE or END written as a name in a routine definition
-- as it counts the words themselves: a body whose count comes out even is
-- one statement; quoted or in brackets a word counts for nothing, so a
-- layout that quotes these names would change psql's count (here it would
-- cut after "END end;"): the routine comes out as written.
CREATE FUNCTION pick(x t) RETURNS int LANGUAGE sql
BEGIN ATOMIC
    SELECT x.case, (x).end FROM t;
    SELECT x."end", (SELECT 3 AS end), 4 AS "case";
    SELECT CASE WHEN x.begin THEN 1 END end;
END;
SELECT 5;
