alter extension		"hstore"
	update to	'2.0';

alter extension		"hstore"
	set schema	"utils";

alter extension		"hstore"
	drop		table "t";

alter extension		"hstore"
	update;

-- an unquoted version is a name
alter extension		"Hstore"
	update to	"v2_1";

alter extension		"hstore"
	add		foreign data wrapper "w";

alter extension		"hstore"
	add		text search configuration "public"."cfg";

alter extension		"hstore"
	add		materialized view "mv";
