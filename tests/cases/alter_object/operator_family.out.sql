alter operator family	"integer_ops"
	using		"btree"
	add		operator 1 < (int4, int2),
			operator 3 "pg_catalog".= (int4, int2),
			function 1 (int4, int2) "btint42cmp" (int4, int2),
			function 2 "int4_sortsupport";

alter operator family	"gist_ops"
	using		"gist"
	add		operator 15 <-> (point, point) for order by "pg_catalog"."float_ops",
			operator 16 @@ (point, text) for search,
			storage box;

-- A FUNCTION item without a function name is not one of the item forms:
-- the list is written token by token.
alter operator family	"integer_ops"
	using		"btree"
	drop		operator 1 (int4, int2),
			function 1 (int4, int2);

alter operator class	"int_ops"
	using		"btree"
	set schema	"app";
