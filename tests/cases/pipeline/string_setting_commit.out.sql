-- A COMMIT ends what SET LOCAL set in its block: the string after it reads
-- as written.
begin;

set local		"standard_conforming_strings" to off;

commit;

select			'a\' "x";

\echo done
