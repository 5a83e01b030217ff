drop operator if exists	^ (int4, int4),
			~ (none, int8)
	cascade;

drop operator		^ (int4, int4);

drop operator		"myschema".=== (float8, text)
	restrict;

drop operator		@@ (varchar, "MyType");

drop transform if exists for
			hstore
	language	plpython3u
	cascade;

drop transform for	int4
	language	sql
	restrict;

DROP TRANSFORM FOR double precision LANGUAGE sql;

DROP TRANSFORM FOR int LANGUAGE "Sql";

drop function if exists	"f" (int4),
			"g" (text)
	cascade;

drop procedure		"p" (in int4, out text);
