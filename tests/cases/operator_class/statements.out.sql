create operator class	"gist__int_ops"
	default
	for type	_int4
	using		"gist"
	as		operator 3 &&,
			operator 6 = (anyarray, anyarray),
			function 1 "g_int_consistent" (internal, _int4, int2, oid, internal),
			storage int4;

create operator family	"my_fam"
	using		"btree";

-- The index method is quoted even when built in; a quoted one keeps its case.
create operator family	"app"."Point Ops"
	using		"GiST";

-- FAMILY after USING; ordering and search operators; a support function
-- with its operand types before the name.
create operator class	"app"."point_ops"
	for type	point
	using		"gist"
	family		"app"."Point Ops"
	as		operator 15 <-> (point, point) for order by "pg_catalog"."float_ops",
			operator 16 @@ for search,
			function 2 (point, point) "app"."Penalty" (internal),
			function 8 "app"."point_distance";

-- A quoted word is a name, never a clause word.
create operator class	"default"
	for type	"char"
	using		"hash"
	family		"as"
	as		operator 1 "pg_catalog".= ("char", "char"),
			function 1 "hashchar" ("char");

create operator class	"c" -- the class
	for type	int4
	using		"btree"
	as		operator 1 <, -- less
			-- the support function
			function 1 "btint4cmp" (int4, int4); /* comparison */
