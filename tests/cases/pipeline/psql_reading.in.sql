-- psql reads each command's arguments up to the next backslash: both
-- commands of the next line run, and the \copy reads the line after it.
create table t (b text);
\echo reading \copy t from stdin
a
\.
-- SQL after "\\" on a command's line, and queries that "\;" joins, are
-- read on as psql reads them, and kept as written.
\echo a \\ select 'a
select   1; select ' as c -- ' as d;
;
select 1 \; select 'b
select   2;';
-- With nothing in its buffer, \g sends the last query once more: the
-- COPY reads the lines after it again.
copy t from stdin;
b
\.
\g
select   3;
\.
-- A branch that does not run sends nothing and reads no data; what it read
-- psql gives back when it ends, the blocks of a routine too.
\if false
copy t from stdin;
create function f() returns int begin atomic
\elif true
select   4;
\endif
select   5;
-- COPY FROM STDOUT reads its data from the script.
copy t from stdout;
c
\.
-- psql refuses a command it does not know, and the rest of its line.
\startpipeline \\ select 6;
-- In single-line mode psql sends what it holds at each line's end.
\set SINGLELINE on
select 7 as a,
8 as b;
\unset SINGLELINE
select   count(*) from t;
