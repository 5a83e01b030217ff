-- Fetch and move: the direction after the statement word, the cursor on a
-- line of its own after IN or FROM.
FETCH NEXT FROM c;
FETCH FROM c;
MOVE FORWARD 5 IN c;
FETCH ABSOLUTE -2 FROM "Mixed  Case";
FETCH c;
-- Cursors named like keywords that stand as names come out quoted.
FETCH NEXT key;
MOVE LAST IN value;
CLOSE key;
CLOSE ALL;
DECLARE c SCROLL BINARY CURSOR WITH HOLD FOR SELECT 1;
-- The options in their order: BINARY, INSENSITIVE, then [NO] SCROLL.
DECLARE key INSENSITIVE NO SCROLL BINARY CURSOR WITHOUT HOLD FOR
  SELECT a, b FROM t WHERE a > 1 ORDER BY b FOR UPDATE;
declare c asensitive cursor for with w as (select 1 as x) select x from w
