-- Actions recognised by their leading phrase, longer phrases first.
alter table		"t"
	rename column	"a" to "b";

alter table		"t"
	rename constraint
			"c1" to "c2";

alter table		"t"
	rename to	"u";

alter table if exists	"t"
	set schema	"archive";

alter table		"t"
	owner to	current_user,
	set tablespace	"ts";

alter table		"t"
	replica identity
			full,
	cluster on	"t_idx",
	set access method
			"heap";

alter table		"t"
	replica identity
			using index "t_key";

alter table		"t"
	replica identity
			nothing;

alter table		"t"
	enable row level security,
	force row level security,
	no force row level security,
	disable row level security;

alter table		"t"
	disable trigger	all,
	enable trigger	user,
	enable always trigger
			"audit",
	disable rule	"r1",
	enable replica rule
			"r2",
	enable always rule
			"r3",
	enable rule	"r4";

alter table		"t"
	inherit		"parent",
	set without oids;

alter table		"t"
	of		point_type;

alter table		"t"
	drop		"old_column",
	drop column	if exists "other" restrict;

-- SET and RESET of storage parameters write every name in double quotes.
alter table		"t"
	set		(
				"fillfactor" = 50,
				"autovacuum_enabled" = false,
				"toast"."autovacuum_enabled" = false
			);

alter table		"t"
	reset		(
				"fillfactor",
				"autovacuum_enabled"
			);
