alter type		"t"
	add attribute	"a" int4 cascade;

alter type		"t"
	alter attribute	"a"
	set data type	text;

alter type		"app"."compfoo"
	add attribute	"f3" varchar(20) collate "C",
	drop attribute	if exists "f1" restrict,
	alter attribute	"f2" type numeric(10,2) cascade;

alter type		"compfoo"
	rename attribute
			"f1" to "f_one" cascade;

-- Phrase words written in double quotes are names.
alter type		"compfoo"
	rename attribute
			"owner" to "to";

alter type		"mood"
	add value	'curious' before 'happy';

alter type		"mood"
	add value	if not exists 'calm' after 'sad';

alter type		"mood"
	rename value	'sad' to 'blue';

alter type		"mood"
	rename to	"feeling";

alter type		"feeling"
	set schema	"app";

alter type		"my_base"
	set		(
				receive = "my_receive",
				send = "my_send",
				storage = plain
			);

alter type		"my_base"
	set		(typmod_in = none);

-- A keyword as type name: the ALTER TYPE layout declines and the statement
-- is laid out as the ALTER statements of other kinds are.
alter type		cube
	set		(
				receive = "cube_recv",
				send = "cube_send"
			);
