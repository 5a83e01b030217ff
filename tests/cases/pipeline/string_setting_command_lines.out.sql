-- Where the reading of plain strings is unknown, a line of psql commands
-- reads alike under both: psql reads a command's arguments alike whatever
-- the setting.
create function		"g" (
				"q"			text
			)
	returns		void
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
begin
	execute "q";
end
$function$;

\echo 'it\'s' 'a\\b'

\set v 'x\'y'

\echo :v :'v'

select			1 "one";
