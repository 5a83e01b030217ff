comment on table	"myschema"."mytable"
	is		'a table';

comment on column	"myschema"."mytable"."id"
	is		null;

comment on view		"v"
	is		'a view';

comment on materialized view
			"mv"
	is		'materialized';

comment on schema	"Sales"
	is		'schema';

comment on index	"idx"
	is		'index';

comment on sequence	"s"."seq"
	is		'sequence';

comment on type		"mood"
	is		'an enum';

comment on domain	"posint"
	is		'positive';

comment on extension	"hstore"
	is		'sets of (key, value) pairs';

comment on role		"admin"
	is		'administrators';

comment on large object	1234
	is		'large object';

comment on access method
			"heap2"
	is		'access method';

comment on event trigger
			"ddl_log"
	is		'event trigger';

comment on foreign table
			"ft"
	is		'foreign table';
comment on foreign data wrapper
			"w"
	is		'wrapper';

comment on server	"srv"
	is		'server';

comment on text search configuration
			"english_cfg"
	is		'configuration';
comment on text search dictionary
			"dict"
	is		'dictionary';

comment on operator class
			"int4_ops" using "btree"
	is		'operator class';
comment on operator family
			"public"."integer_ops" using "hash"
	is		'operator family';

comment on publication	"pub"
	is		'publication';

comment on statistics	"st"
	is		'statistics';
