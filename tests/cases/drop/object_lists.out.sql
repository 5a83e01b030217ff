drop table if exists	"a",
			"b"
	cascade;

drop table		"public"."orders"
	restrict;

drop materialized view if exists
			"mv1",
			"s"."mv2";

drop view		"My View",
			"v2";

drop index concurrently if exists
			"i";

drop schema		"s1",
			"s2"
	cascade;

drop type if exists	"mood",
			"Colour"
	restrict;

drop table		exists;

drop table		data,
			role;

drop table		"cascade",
			"restrict";

drop trigger if exists	"trg"
	on		"tbl"
	cascade;

drop rule		"r"
	on		"s"."t";

drop policy if exists	"p"
	on		"t";

drop cast if exists	(int4 as text)
	cascade;

drop operator class	"opc" using "btree"
	cascade;

drop operator family if exists
			"opf" using "hash";

drop text search configuration if exists
			"cfg";

drop user mapping if exists for
			public server "s";

drop user mapping for	current_user server "s";

drop owned by		"a",
			current_user
	cascade;

drop database if exists	"d" with (force);

drop extension if exists
			"hstore",
			"pgcrypto"
	cascade;

drop foreign data wrapper
			"fdw";

drop server if exists	"srv"
	cascade;

drop role if exists	"alice",
			"Bob";

drop language		"plsample";

drop access method	"am";

drop event trigger	"et";

drop publication	"pub";

drop subscription if exists
			"sub";

drop statistics		"s"."st";

drop sequence		"seq1",
			"seq2";

drop domain		"d";

drop collation		"c";

drop tablespace		"ts";

-- after IF EXISTS a name comes first, whatever it spells
drop schema if exists	restrict;

drop table if exists	cascade,
			restrict
	cascade;

drop index concurrently if exists
			cascade;
