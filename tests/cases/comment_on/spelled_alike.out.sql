-- Texts that PostgreSQL reads alike come out alike: blanks around the dots
-- of a name, a blank before the final ";".
comment on column	"t"."a"
	is		'x';

comment on column	"t"."a"
	is		'x';

comment on table	"s"."t"
	is		'x';
comment on table	"s"."T"
	is		'x';

comment on trigger	"trg"
	on		"s"."t"
	is		'x';

comment on index	"s"."i"
	is		null;

comment on function	"s"."f" (int4)
	is		'x';
comment on function	"s"."f" (int4)
	is		'x';

comment on procedure	"p" ()
	is		null;
comment on procedure	"p" ()
	is		null;
