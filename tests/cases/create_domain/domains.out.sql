create domain		"positive_int"
	as		int4
	default		1
	not null
	check		(value > 0);

create domain		"code"
	as		text
	collate		"C"
	constraint	"code_not_empty"
	check		(value <> '');

create domain		"d"
	as		varchar(10);

-- no AS; the default moves before the constraints, which keep their order
create domain		"app"."quantity"
	as		int8
	default		0
	check		(value >= 0)
	null
	constraint	"small"
	check		(value < 1000000);

-- a keyword as constraint name; NOT and NULL inside brackets do not end the default
create domain		"stamp"
	as		timestamptz
	default		(
				coalesce (
					null,
					"now" ()
				)
			) -- when not given
	constraint	"position"
	not null;

-- a COLLATE after the default belongs to it
create domain		"tag"
	as		text
	default		'x' collate "C"
	check		(
				"length" (value) < 20
			);

create domain		"lo"
	as		"pg_catalog"."oid";

create domain		"earth"
	as		"extschema_cube"."cube"
	constraint	"not_point"
	check		(
				"extschema_cube"."cube_is_point" (value)
			)
	constraint	"not_3d"
	check		(
				"extschema_cube"."cube_dim" (value) <= 3
			);
