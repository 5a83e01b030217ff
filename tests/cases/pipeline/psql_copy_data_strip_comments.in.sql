-- psql sends the rest of its \copy line to the server as it stands, and
-- its data is no SQL: what looks like comments there stays.
\copy t from stdin where a > 0 -- kept
1	-- data
2	/* data
\.
select  1; -- stripped
