-- A string constant continued over a line break is one constant, in every
-- statement of a body that holds an expression: each piece stays on a line
-- of its own, in ASSERT's condition and message both.
do $$
declare
	"x"			text;
begin
	assert 'a'
'b' = 'ab', 'm'
'n';
	assert "x" is null
		and	'a'
'b' = 'ab'
		and	"x" = 'x', 'm'
'n' || "x";
	assert true, (
		'message is '
	||	case
			when	"x" is null
			then	'null'
			else	'not null'
		end
	||	'and a long tail of text'
	);
	raise notice		'a'
				'b %',
				'x'
'y';
	"x" := 'a'
'b';
	perform			'a'
	'b';
	if 'a'
'b' = "x" then
		null;
	end if;
	while 'a'
'b' = "x"
	loop
		exit when 'c'
'd' = "x";
	end loop;
end
$$;

create function		"f" ()
	returns		text
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
begin
	assert 'a'
'b' = 'ab', 'm'
'n';
	return 'a'
'b';
end
$function$;
