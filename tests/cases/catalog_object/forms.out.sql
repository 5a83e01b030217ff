-- One statement of each form, its clauses in the table's order
create tablespace	"fast"
	owner		"admin"
	location	'/ssd1/pg';

create tablespace	"t"
	owner		current_user
	location	'/x'
	with		(
				"random_page_cost" = 1.1,
				"seq_page_cost" = 2
			);

create tablespace	"t2"
	owner		"admin"
	location	'';

create access method	"bloom"
	type		index
	handler		"blhandler";

create access method	"heap2"
	type		table
	handler		"heap_tableam_handler";

import foreign schema	"remote"
	limit to	(
				"a",
				"b"
			)
	from server	"s"
	into		"local";

import foreign schema	"remote"
	except		("a")
	from server	"s"
	into		"local"
	options		(
				import_default 'true',
				import_collate 'false'
			);

create conversion	"myconv"
	for		'LATIN1'
	to		'UTF8'
	from		"latin1_to_utf8";

create default conversion
			"public"."myconv"
	for		'LATIN1'
	to		'UTF8'
	from		"myschema"."latin1_to_utf8";

create language		"plpgsql";

create trusted language	"plpgsql"
	handler		"plpgsql_call_handler"
	inline		"plpgsql_inline_handler"
	validator	"plpgsql_validator";

create or replace trusted language
			"plsample"
	handler		"plsample_call_handler";

create procedural language
			"plsample"
	handler		"h"
	validator	"v";

create collation if not exists
			"german" (
				locale = 'de-DE',
				provider = icu,
				deterministic = false
			);

create collation	"numeric" (
				lc_collate = 'C',
				lc_ctype = 'C'
			);

create collation	"french" (locale = 'fr_FR.utf8');

create collation	"c2"
	from		"C";

create collation if not exists
			"c3"
	from		"pg_catalog"."default";
