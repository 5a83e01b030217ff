-- Every kind of table constraint, unnamed and named: primary key, unique,
-- exclude, check and foreign keys, in that order.
create table		"t" (
				"a"			int4		null,
				"b"			int4		null,
				"c"			text		null,
				primary key		("a"),
				constraint		"t_unique"
								unique ("c"),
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
				exclude			using "gist" (
								"c" with =,
								"b" with &&
							)
					where		("a" > 0),
				constraint		"t_check"
								check ("b" < 100),
				check			("a" > 0) no inherit,
				constraint		"t_fk"
								foreign key		("b")
									references	"other"
									match simple
									on update	restrict
									not valid,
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
					initially deferred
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

-- Unnamed constraints of one kind keep their order, hoisted ones at their
-- column's place: PostgreSQL numbers their names in that order (t_a_check,
-- then t_a_check1), and DROP CONSTRAINT names them.
create table		"t" (
				"a"			int4		null,
				"b"			int4		null,
				unique			("b"),
				unique			("b")
					with		("fillfactor" = 50),
				constraint		"y"
								check ("a" <> 6),
				constraint		"z"
								check ("a" <> 5),
				check			("a" > 0),
				check			("a" < 10)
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
