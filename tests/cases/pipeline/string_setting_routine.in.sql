-- A routine's own SET clause is the reading its body runs under.
create function fh() returns text language sql set standard_conforming_strings = off as $$select 'p\' || ' -- '
|| 'q'$$;
-- It changes nothing outside the call.
select 'a\\b' as v;
-- A body written as a string is read each time the routine runs.
create function fb() returns text language sql as $$select 'p\' || ' -- '
|| 'q'$$;
set standard_conforming_strings = off;
select fh(), fb();
