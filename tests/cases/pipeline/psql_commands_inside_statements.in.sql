-- psql reads a statement on across a psql command between its lines, and
-- counts its blocks across it (past an \endif too); what a branch that does
-- not run read, psql gives back when the branch ends, the blocks it counted
-- too.
create table t (x text);
copy t
\echo reading on
from stdin;
d
\.
create
\echo x
function f() returns int begin atomic select 1; select t.end from t; end;
\if false
create function g() returns int begin atomic
\endif
select 5;
\echo mid
select 6; end;
create function k() returns int begin atomic
\if false
end;
\endif
select 7; end;
\set c create
:c function h() returns int language sql begin atomic select 1; select 2; end;
select x from t;
