do -- keep me
$$ begin perform 1; end $$;

do $$ begin perform 2; end $$ /* keep me */;

do language plpgsql -- the language
$$ begin perform 3; end $$;

do
-- on a line of its own
language sql $$ select 6 $$;
