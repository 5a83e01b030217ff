-- A ROLLBACK TO a savepoint made after a statement that may have failed
-- returns to a reading some savepoint was made with, or fails: on either
-- way, in a script that changes the setting only further down.
begin;
select 1;
savepoint p1;
select 1;
rollback to savepoint p1;
commit;
select 'a\' as x, 'b' as y;
-- \watch with arguments psql refuses sends nothing and empties the buffer:
-- the SET never runs. psql reads on after one given a count twice.
set standard_conforming_strings = off \watch -1
select 'b\' as z;
select 1 as one \watch c=1 c=1
select 2 as two;
-- A command that sends nothing leaves the block as it was: the SET stands.
begin;
set standard_conforming_strings = off;
\echo in the block
commit;
select 'it''s' as e, 1 as f;
set standard_conforming_strings = on;
-- psql's commands send queries of their own, which may fail: a pattern the
-- server's regular expressions refuse aborts the block, and the COMMIT
-- rolls the SET back. Either reading from here: the statement whose strings
-- end elsewhere under the two is kept as written.
begin;
set standard_conforming_strings = off;
\dt (
commit;
select 'a\', '; select   1 as b; -- ', 'c' as d;
set standard_conforming_strings = on;
-- \bind's parameter makes the SET fail, and the block with it.
begin;
set standard_conforming_strings = off \bind x \g
commit;
select 'a\', '; select   1 as b; -- ', 'c' as d;
