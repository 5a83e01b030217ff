-- The clauses of CREATE EXTENSION come out as schema, version, cascade
create extension if not exists
			"pgcrypto"
	schema		"ext"
	cascade;

create extension	"uuid-ossp"
	schema		"public"
	version		'1.1';

create extension	"hstore"
	version		"1.8"
	cascade;

create extension	"hstore"
	schema		"s"
	version		"v1";

create extension	"citext";
