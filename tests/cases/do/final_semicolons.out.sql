-- Every final semicolon of a body goes, with the blanks before it.
do $$
BEGIN NULL; END
$$;

do language sql $$
select			1
$$;
