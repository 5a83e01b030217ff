do $$
begin
	perform			1;
end
$$; -- keep me

do $$
begin
	perform			2;
end
$$; /* keep me */

do language plpgsql $$
begin
	perform			3;
end
$$; -- the language

do $$
begin
	perform			4;
end
$$; /* a block comment
over two lines */

do language plpgsql $$
begin
	perform			5;
end
$$; -- before the language

do language sql $$
select			6
$$; -- on a line of its own

do language plperl $$ print 7 $$; -- a body kept as written

-- The body is written as a string continued on the next line.
do $$
begin
	null;
end
$$; -- before the body
