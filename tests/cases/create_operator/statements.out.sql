create operator		=== (
				procedure = "area_equal_procedure",
				leftarg = box,
				rightarg = box,
				hashes
			);

-- Options in any order come out in one order; an option PostgreSQL does
-- not know ("Foo", in quotes, keeps its case) goes after the known ones.
create operator		"public".<-> (
				function = "my_schema"."distance",
				leftarg = int4,
				rightarg = float8,
				commutator = operator("public".<->),
				negator = !==,
				restrict = "eqsel",
				join = "eqjoinsel",
				merges,
				"Foo" = 1 -- not an operator attribute
			);

-- One option stays on the head line.
create operator		@@ (function = "ts_match");

-- A prefix operator: no left argument.
create operator		- (
				function = "negate",
				rightarg = varchar(10)
			);

-- SORT1, SORT2, LTCMP and GTCMP make the operator mergeable as MERGES
-- does, and the last of the five wins: they stand where MERGES stands, in
-- their written order.
create operator		### (
				function = "f",
				leftarg = int4,
				rightarg = int4,
				sort1 = <,
				merges = false,
				ltcmp = <
			);

create operator		#=# (
				function = "f",
				leftarg = int4,
				rightarg = int4,
				hashes,
				merges = false,
				sort2 = >,
				gtcmp = >
			);
