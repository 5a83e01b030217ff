-- A string constant goes on over a line comment: PostgreSQL reads one constant.
select 'a' -- first piece
	'b' as joined, e'it\'s' -- escape mode carries on
'\nx' as escaped from t where c = 'x'
-- between pieces
'y';

insert into notes (body) values ('line one' -- one
	'line two');

create function greeting() returns text language plpgsql as $$
begin
	raise notice 'hello' -- a piece
		' world';
	return 'a' --
		'b';
end
$$;
