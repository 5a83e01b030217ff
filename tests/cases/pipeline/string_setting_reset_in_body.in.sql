-- Connection options set the session's default off; a SET turns it on.
\c -reuse-previous=on "options=-cstandard_conforming_strings=off"
set standard_conforming_strings = on;
select 'p\' as a --'
, 1 as b;
-- RESET ALL in a DO gives the session's default back, where the DO runs to
-- its end: what the DO runs after it reads with escapes, and so may the
-- string after it. Both are kept as written.
do $$begin reset all; raise notice '%', 'p\' || ' -- '
|| 'q'; end$$;
select 'p\' as a --'
, 1 as b;
