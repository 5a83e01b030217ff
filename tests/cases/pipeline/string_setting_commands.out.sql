-- psql reads no command in a line that \! takes whole: the SET is in a
-- branch that does not run.
\if false

\! echo \endif

set			"standard_conforming_strings" to off;

\endif

select			'a\',
			'; select  1; -- ';

-- SQL held across \c is sent in the new session.
set standard_conforming_strings = off
\c
;

select 'p\' as a --'
, 1 as b;

-- A COMMIT joined by \; ends the block: the ROLLBACK undoes nothing.
set			"standard_conforming_strings" to on;

begin;

select 1 \; commit;

set			"standard_conforming_strings" to off;

rollback;

select			'a\\b' "v";

-- A routine that holds text setting it may run wherever the script goes on.
set			"standard_conforming_strings" to on;

create function		"so" ()
	returns		void
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
set			"standard_conforming_strings" to off
$function$;

set			"standard_conforming_strings" to on;

select			"so" ();

select 'p\' as a --'
, 1 as b;
