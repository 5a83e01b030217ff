-- Where psql may read text in two ways, what reads otherwise is kept as
-- written, up to where the two readings end a statement at the same place.
create table		"t" (
				"b"			text		null
			);

-- A COPY the server refuses: psql 17.11 and later skip its data, earlier
-- versions read it as SQL.
copy (select b from t) from stdin;
select   1;
\.

select			2;

-- A COPY whose text a psql variable gives, unless the script set it.
:c;
insert into t values ('x');
\.

\set d 'copy t from stdin'

:d;
y
\.

-- psql's own standard input is the script only where psql reads it from
-- there.
\copy t from pstdin
select   3;
\.

-- A branch whose condition a variable gives may run or not.
\if :v

copy t from stdin;
\endif
z;
\.

select			"count" (*)
	from		"t";

-- A query run by \gexec may write a COPY whose data runs to the end.
select 'copy t from stdin' \gexec
select   4;
