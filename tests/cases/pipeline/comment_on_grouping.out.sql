comment on table	"a"
	is		'table a';
comment on table	"b"
	is		'table b'; -- note
comment on table	"c"
	is		'table c';

comment on column	"a"."x"
	is		'x';
comment on column	"a"."y"
	is		'y';

-- about to change kind
comment on column	"a"."z"
	is		'z';

comment on foreign table
			"f"
	is		'f';
comment on foreign data wrapper
			"w"
	is		'w';
