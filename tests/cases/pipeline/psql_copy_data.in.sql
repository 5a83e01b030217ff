create table t (a int, b text);
-- psql reads the lines after \copy ... from stdin as data, up to a line "\.".
\copy t from stdin
1	select  1;
2	\N
\.
select  a, b from t;
\COPY public.t (b) FROM STDIN (format csv)
"it's -- not a comment"
\. 
/* nor this
\.
update t set  b = null;
\copy "t" from StdIn with csv
5,x
\.
-- No data after these.
\copy t from '/tmp/t.txt'
delete from  t where a = 1;
\copy t to stdout
select  a from t where b is null;
-- psql reads the data of pstdin from its own standard input, which is the
-- script where psql reads it from there: kept as written.
\copy t from pstdin
select  3;
