comment on table	"a"
	is		'a';
comment on table	"b"
	is		'b';

comment on column	"a"."x"
	is		'x';
comment on column	"a"."y"
	is		'y'; -- trailing note
comment on column	"a"."z"
	is		'z';

-- a comment line before the next one
comment on column	"b"."x"
	is		'x';

comment on foreign table
			"ft"
	is		'ft';
comment on foreign data wrapper
			"w"
	is		'w';

comment on operator class
			"c" using "btree"
	is		'c';
comment on operator family
			"f" using "btree"
	is		'f';

show			all;

comment on table	"c"
	is		'c';
