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
