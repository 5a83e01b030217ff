-- WITH DATA is written when the statement leaves it out.
create materialized view mv as select 1;

create materialized view mv as select 1 with data;

CREATE MATERIALIZED VIEW mv AS SELECT 1 WITH NO DATA;

create materialized view if not exists s.mv (a, b) using heap with (fillfactor = 70) tablespace ts as select 1, 2 with no data;

-- Words of a trailer inside a quoted name or a string belong to the query.
create materialized view mv as select 1 as "x with no data";
create materialized view mv as select 'with no data' as x;
