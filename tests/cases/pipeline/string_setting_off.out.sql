-- Old dumps turn standard_conforming_strings off: a backslash in a plain
-- string is then an escape, and such a statement stays as written.
set			"standard_conforming_strings" to off;

create function f() returns text language sql as 'select ''x\\y''::text';

CREATE FUNCTION g() RETURNS text LANGUAGE plpgsql AS 'begin return ''m\\n''; end';

select 'a\', 1 -- '
;

select 'a\'; select 1 as b --';

insert into t values ('it\'s');

do $$
begin
	raise notice		'%',
				'p\q';
end
$$;

-- Strings without a backslash read the same either way.
select			"a",
			'plain',
			$$dollar\$$
	from		"t"
	where		"b" = 'it''s';

create function		"h" ()
	returns		text
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
select			text 'no backslash'
$function$;

set session		"standard_conforming_strings" to on;

select			'a\';

set			"standard_conforming_strings" to 'off';

select			'\\';

reset			"standard_conforming_strings";

select			'\\';
