do $$ begin perform 1; end $$; -- keep me

do $$ begin perform 2; end $$; /* keep me */

do language plpgsql $$ begin perform 3; end $$; -- the language

do language sql $$ select 6 $$; -- on a line of its own
