-- A block comment over several lines, with a nested one.
SELECT /* outer
/* inner */
still outer */
'x' AS sixth;

select a, /* a comment over
two lines */ b -- stays
from t;

select a,
  /* a block comment
     on lines of its own */
  b
from t;

-- The typed literal is rewritten, so the tokens before the comment moved.
INSERT INTO t VALUES (now() + '1 sec'::interval), -- second row
 (2);

-- The join condition is turned around.
select a.id, b.label from a inner join b on a.id = -- the key
 b.id;

-- The line of the token before ends inside a string.
notify ch, -- its line ends inside the string
 'x
y';

-- The comment follows its token in the cursor's laid-out query.
declare c cursor for select a, -- after a
 'x
y' from t;

-- The token before is not found again.
analyse -- which table
  t;
