-- An item's operator is written as every designator of an operator writes
-- it, however the schema and the dot were spelled.
create operator class	"c1"
	for type	int4
	using		"btree"
	as		operator 1 "public".<^,
			operator 2 "public".<^,
			operator 3 "public".<^ (int4, int4),
			operator 4 <^;

alter operator family	"f"
	using		"btree"
	add		operator 1 "pg_catalog".= (int4, int2);

drop operator		"public".<^ (int4, int4);
