-- A SET in a psql branch may never run.
set			"standard_conforming_strings" to off;

\if false

set			"standard_conforming_strings" to on;

\endif

create function f() returns text language sql as 'select ''a\\b''::text';

-- A SET in a transaction block fails with it.
begin;

select			1 / 0;

set			"standard_conforming_strings" to on;

commit;

create function g() returns text language sql as 'select ''a\\b''::text';

-- A new session starts with the default (a routine's body runs wherever it
-- is called: after the set_config below, maybe with escapes).
\c

create function h() returns text language sql as 'select ''a\\b''::text';

select			'a\\b' "v";

-- A set_config call whose name is not read: valid under one reading.
select			"set_config" (
				'standard_conforming' || '_strings',
				'off',
				false
			);

SELECT 1 AS x WHERE 'a\'b' = E'a\'b';
