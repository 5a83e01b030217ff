-- \watch runs its query as often as its count says: a COPY ... FROM STDIN
-- reads a block of data each time.
create table cp (a text);
copy cp from stdin \watch i=0 c=2
select   'one';
\.
select   'two';
\.
-- With nothing in the buffer, \watch runs the last query.
copy cp from stdin;
select   'three';
\.
\watch i=0 count=2
select   'four';
\.
select   'five';
\.
-- A COPY returns no rows: asked for at least one, \watch runs it once.
copy cp from stdin \watch i=0 m=1
select   'six';
\.
-- Nor does \watch make its query the one \g sends once more.
select 1 as one \watch i=0 c=1
\g
select   'seven';
\.
select a from cp order by a;
