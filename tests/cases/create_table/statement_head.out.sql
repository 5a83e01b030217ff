create table		"t" (
				"a"			int4		null
			);

create unlogged table if not exists
			"public"."t" (
				"a"			int4		null
			);

create temp table	"t" ();

create global temporary table
			"t" (
				"a"			int4		null
			);

create table		"t" of mytype;

create table		"if" (
				"a"			int4		null
			);

create table		"t" (
				"a"			int4		null
			);

create foreign table	"ft" (
				"a"			int4 options (column_name 'A')	null,
				"b"			text				null
			)
	server		"s"
	options		(
				schema_name 'x',
				table_name 'y'
			);
