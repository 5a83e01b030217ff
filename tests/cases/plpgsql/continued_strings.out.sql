-- A string constant continued on the next line is one constant to
-- PostgreSQL ('a' and, after a line break, 'b' read 'ab'). A RAISE format
-- string so continued keeps each piece on a line of its own, under the
-- first at the value column; joined on one line they would be two
-- constants.
create function		"check_blooms" (
				"drop_commands"		text,
				"has_explicit"		bool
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
	if "drop_commands" is null then
		return;
	elsif "has_explicit" then
		raise exception		'existing bloom filter sparse indexes on smallint columns are incompatible '
					'with this version of TimescaleDB'
			using		detail = E'These indexes must be dropped before upgrading:\n' || "drop_commands",
					hint = 'Decompress and compress the affected chunks.';
	end if;
	raise notice		'no blooms '
				'to drop';
	raise			'table % has '
				'no rows',
				"drop_commands";
	raise warning		E'escapes\t'
				'go on\t'
		using		hint = 'h';
	raise			'three'
				' pieces'
				' in all';
end
$function$;

-- Other statements write a continued constant as the expression layout
-- does, its later pieces on lines of their own.
do $$
declare
	"greeting"		text := 'hello, '
'world';
begin
	"greeting" := 'hello '
'again';
	perform			"length" (
					'one '
	'two'
				);
	execute 'select '
'1';
end
$$;
