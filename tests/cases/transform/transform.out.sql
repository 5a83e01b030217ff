create transform for	hstore
	language	plpython3u (
				from			sql
					with function	"hstore_to_plpython" (internal),
				to			sql
					with function	"plpython_to_hstore" (internal)
			);

-- The items keep their order; one item alone stands in the block too
create or replace transform for
			int4
	language	plperl (
				to			sql
					with function	"g" (internal),
				from			sql
					with function	"s"."f" (internal)
			);

create transform for	"MyType"
	language	"PlPerl" (
				from			sql
					with function	"f" (internal)
			);

-- A type of two words is kept as written
CREATE TRANSFORM FOR double precision LANGUAGE plpython3u (TO SQL WITH FUNCTION g(internal));
