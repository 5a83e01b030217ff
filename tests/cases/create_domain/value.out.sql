-- VALUE is bare however it is written; the letters inside literals and a
-- quoted "VALUE" (a name, not the placeholder) stay as written
create domain		"note"
	as		text
	default		'say "Value"'
	check		(
				value <> '"value"'
			and	value <> 'x'
			)
	check		(
				value is not null
			or	"VALUE" is null
			);

create domain		"doc"
	as		jsonb
	check		(
				value ? 'value'
			and	value <> '{"value": 1}'
			);
