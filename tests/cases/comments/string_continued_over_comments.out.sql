-- A string constant goes on over a line comment: PostgreSQL reads one constant.
select			'a' -- first piece
'b' "joined",
			e'it\'s' -- escape mode carries on
'\nx' "escaped"
	from		"t"
	where		"c" = 'x'
-- between pieces
'y';

insert into		"notes" ("body")
	values		(
				'line one' -- one
'line two'
			);

create function		"greeting" ()
	returns		text
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
begin
	raise notice		'hello' -- a piece
				' world';
	return 'a' --
'b';
end
$function$;
