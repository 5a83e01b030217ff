-- CREATE TABLE ... AS and AS EXECUTE have no layout of their own yet.
create table t as select 1 as a;

create table t (a, b) as select 1, 2;

CREATE TABLE t AS EXECUTE p (1);

-- GENERATED ... AS inside the element list is no CREATE TABLE ... AS.
create table		"t" (
				"c"			int4		null	generated always as (1) stored
			);
