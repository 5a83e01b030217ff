-- psql reads a line with the setting it had when the line began: the
-- server refuses the second statement, which stays where psql cut it.
set standard_conforming_strings = off; select 'a\'; select 2; -- ';
select 'x\'y' as after_line;
-- And back: psql reads one string where the server reads it as written.
set standard_conforming_strings = on; select 'a\'; select 3; -- ';
select 'a\b' as after_line;
