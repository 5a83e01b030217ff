-- The head cell of each relation kind, with and without IF EXISTS.
alter table		"t"
	set logged;

alter index		"i"
	set tablespace	"fast";

alter view		"v"
	reset		("check_option");

alter foreign table	"ft"
	alter column	"c"
		set	statistics 10;

alter materialized view	"mv"
	cluster on	"mv_idx";

alter table if exists	"t"
	set unlogged;

alter index if exists	"i"
	reset		("fillfactor");

alter view if exists	"v"
	alter column	"c"
		set	default 1,
	alter column	"d"
		drop	default;

alter foreign table if exists
			"ft"
	add column	"note"
				text options (column_name 'Note')
				null;

alter materialized view if exists
			"mv"
	set access method
			"heap2",
	set without cluster;

-- ONLY, the descendants star, and names that look like keywords.
alter table		only "parent"
	drop constraint	"parent_check";

alter table		"parent" *
	add column	"x"
				int4
				null;

alter table		"if"
	add column	"a"
				int4
				null;

alter table		"Mixed"."Case"
	rename to	"Other";

alter view		"v"
	set		(
				"security_barrier" = true,
				"check_option" = local
			);

alter index		"i"
	attach partition
			"part_i";

alter index		"i"
	depends on extension
			"e";

alter materialized view	"mv"
	no depends on extension
			"e";
