-- Every kind of table constraint, unnamed and named, by kind: primary key,
-- unique and exclude (one kind), check and foreign keys, each kind in the
-- order written.
create table		"t" (
				"a"			int4		null,
				"b"			int4		null,
				"c"			text		null,
				primary key		("a"),
				exclude			using "gist" (
								"c" with =,
								"b" with &&
							)
					where		("a" > 0),
				unique			nulls not distinct (
								"a",
								"b"
							)
					include		("c")
					with		("fillfactor" = 70)
					using index tablespace
							"ts",
				constraint		"t_excl"
								exclude ("a" with =),
				constraint		"t_unique"
								unique ("c"),
				check			("a" > 0) no inherit,
				constraint		"t_check"
								check ("b" < 100),
				foreign key		(
								"a",
								"b"
							)
					references	"other" (
								"x",
								"y"
							)
					match full
					on delete	cascade
					on update	set null
					deferrable
					initially deferred,
				constraint		"t_fk"
								foreign key		("b")
									references	"other"
									match simple
									on update	restrict
									not valid
			);

create table		"u" (
				"a"			int4		null,
				"b"			int4		null,
				constraint		"u_key"
								primary key (
									"a",
									"b"
								) deferrable
			);

-- Constraints of one kind keep their order, named or not, hoisted ones at
-- their column's place: PostgreSQL numbers generated names in that order
-- (t_a_check, then t_a_check1), and DROP CONSTRAINT names them.
create table		"t" (
				"a"			int4		null,
				"b"			int4		null,
				unique			("b"),
				unique			("b")
					with		("fillfactor" = 50),
				check			("a" > 0),
				check			("a" < 10),
				constraint		"z"
								check ("a" <> 5),
				constraint		"y"
								check ("a" <> 6)
			);

-- The order PostgreSQL acts on: of two equal UNIQUE definitions it keeps
-- the first, with its name (zz); the unnamed CHECK takes t_a_check, which
-- the named one after it then collides with; a named EXCLUDE takes t_b_key
-- before the unnamed UNIQUE on b would; the foreign keys on one parent row
-- fire in the order made (CASCADE before RESTRICT).
create table		"t" (
				"a"			int4		null,
				"b"			int4		null,
				constraint		"zz"
								unique ("a"),
				constraint		"aa"
								unique ("a"),
				constraint		"t_b_key"
								exclude using "gist" ("b" with =),
				unique			("b"),
				check			("a" > 0),
				constraint		"t_a_check"
								check ("a" > 1),
				foreign key		("a")
					references	"p"
					on delete	cascade,
				foreign key		("a")
					references	"p"
					on delete	restrict
			);

-- LIKE clauses stay where they stand among the columns.
create table		"t" (
				like			"other"
					including	all
					excluding	indexes,
				"a"			int4		null,
				like			"third"
					including	defaults
					including	constraints,
				"b"			int4		null,
				check			("a" > 0)
			);
