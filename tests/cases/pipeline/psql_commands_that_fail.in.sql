-- psql throws the rest of a line away after a command that fails, the SQL
-- after \\ included. After each such line below, psql reads the three
-- lines after it as one statement: its column c holds a line and a half.
-- \unrestrict takes its whole line, in a branch that does not run too.
\if false
\unrestrict k\\ select '
\endif
select 1 as a, ';
select   2 as b,
' as c; -- ' as d;
select 0;
-- A pipe after \g's options takes the rest of the line.
select 5 \g (format=unaligned) |cat #\\ select '
select 1 as a, ';
select   2 as b,
' as c; -- ' as d;
select 0;
-- Commands that surely fail: the line is kept as written, and psql reads on
-- at the next.
\x maybe\\ select '
select 1 as a, ';
select   2 as b,
' as c; -- ' as d;
select 0;
\timing sometimes\\ select '
select 1 as a, ';
select   2 as b,
' as c; -- ' as d;
select 0;
\pset nosuch\\ select '
select 1 as a, ';
select   2 as b,
' as c; -- ' as d;
select 0;
\pset pager_min_lines 5x\\ select '
select 1 as a, ';
select   2 as b,
' as c; -- ' as d;
select 0;
\c dbname=nosuchdb ''\\ select '
select 1 as a, ';
select   2 as b,
' as c; -- ' as d;
select 0;
\set a-b v\\ select '
select 1 as a, ';
select   2 as b,
' as c; -- ' as d;
select 0;
\dZ\\ select '
select 1 as a, ';
select   2 as b,
' as c; -- ' as d;
select 0;
\lo_nosuch\\ select '
select 1 as a, ';
select   2 as b,
' as c; -- ' as d;
select 0;
\endif\\ select '
select 1 as a, ';
select   2 as b,
' as c; -- ' as d;
select 0;
\if true
\else
\else\\ select '
\endif
select 1 as a, ';
select   2 as b,
' as c; -- ' as d;
select 0;
\foo\\ select '
select 1 as a, ';
select   2 as b,
' as c; -- ' as d;
select 0;
-- Commands after one that fails are thrown away too.
\echo one \x maybe \echo two
select 0;
-- A command that fails inside a statement: psql goes on with what it holds.
select 1 as x
\x maybe\\ , 2 as y
;
-- Commands that may fail: where their readings part, the text is kept as
-- written up to where both end a statement again.
\s\\ select '
select 1 as a, ';
select   2 as b,
' as c; -- ' as d;
select 0;
\i /nonexistent/file.sql\\ select '
select 1 as a, ';
select   2 as b,
' as c; -- ' as d;
select 0;
\o /nonexistent/dir/file\\ select '
select 1 as a, ';
select   2 as b,
' as c; -- ' as d;
select 0;
-- One that succeeds: psql reads on after it, and so the statements it
-- begins.
\set ok 1\\ select '
select 1 as a, ';
select   2 as b,
' as c; -- ' as d;
select 0;
select 9;
