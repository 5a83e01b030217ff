-- psql counts each statement it sends at a ";" whose first words, as its
-- lexer noted them, make a COPY ... FROM STDIN, and reads a block of data
-- for each; a statement without a word outside brackets keeps the note of
-- the last one that had one. After a COPY, such a statement reads the lines
-- after it as data, which psql throws away: it stays as written, and so do
-- those lines.
create table cp (a text);
copy cp from stdin;
select   'one';
\.
(select 1 as one);
select   'thrown away';
\.
(values (2));
select   'thrown away too';
\.
;
select   'and this';
\.
-- An empty statement after the COPY on its line reads a block more.
copy cp from stdin;;
select   'two';
\.
select   'thrown away';
\.
-- Statements joined by \; are counted one by one.
(select 3 as three) \; (select 4 as four);
select   'thrown away';
\.
select   'thrown away';
\.
-- A query that \g sends is counted by its own words.
(select 5 as five) \g
-- A statement in a branch that does not run leaves the note as it was.
\if false
select 6 as six;
\endif
(select 7 as seven);
select   'thrown away';
\.
-- One that psql reads and throws away with \r makes its own.
select 8 as eight \r
(select 9 as nine);
-- So does one with a word outside brackets.
select   10 as ten;
(select 11 as eleven);
select a from cp order by a;
