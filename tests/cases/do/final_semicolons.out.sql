-- The one final semicolon a block may have goes, with the blanks before it.
do $$
begin
	null;
end
$$;

-- A block followed by two does not compile, and stays so.
do $$BEGIN NULL; END ; ;$$;

-- Every final semicolon of a SQL body goes.
do language sql $$
select			1
$$;
