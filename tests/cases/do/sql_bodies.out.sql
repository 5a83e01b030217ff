do language sql $$
insert into		log
	values		(1); -- first
-- the second
select			2
$$;

do language sql $$
select			1
$$;

do language sql $$
select			'two   
lines   '
	from		"t"
$$;

do language sql $$
select			"x"::int4
	from		"t";
select			1 /* spans
lines */
$$;

do language sql $do$
do language sql $$
select			1
$$
$do$;

do language sql $$

$$;
