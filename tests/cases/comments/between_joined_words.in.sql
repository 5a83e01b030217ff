-- Comments between two words that PostgreSQL reads as one.
select a from t where a not /* not in */ in (1, 2) and b not -- not like
	like 'x%' and c not /* a */ /* b */ between 1 and 2;

select a, b from t order by a nulls /* first */ first, b desc nulls -- last
	last;

create table events (
	at timestamp with /* zone */ time zone,
	took time without -- no zone
		time zone
);

select * from generate_series(1, 3) with
	-- numbered
	ordinality as g (v, n);

select U&'d!0061t' /* escape */ uescape '!', U&"c!0061" -- escape
	uescape '!' from t;
