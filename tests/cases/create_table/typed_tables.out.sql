create table		"t" of mytype;

create table		"t" of "public"."mytype" (
				"a"			with options	not null,
				"b"			with options	null		default 1,
				primary key		("a")
			)
	with		("fillfactor" = 70);

create table if not exists
			"t" of mytype
	tablespace	"ts";

-- OF looks its type up by the name as written: integer is a type called
-- integer, not int4.
create table		"t" of integer;

create table		"t" of float (
				"a"			with options	not null
			);
