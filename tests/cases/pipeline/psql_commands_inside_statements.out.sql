-- psql reads a statement on across a psql command between its lines, and
-- counts its blocks across it (past an \endif too).
create table		"t" (
				"x"			text		null
			);

copy t
\echo reading on
from stdin;
d
\.

create
\echo x
function f() returns int begin atomic select 1; select t.end from t;

end;

\if false

create function g() returns int begin atomic
\endif
select 5;
\echo mid
select 6; end;

\set c create

:c function h() returns int language sql begin atomic select 1; select 2; end;

select			"x"
	from		"t";
