alter text search configuration
			"cfg"
	add mapping
		for	"asciiword",
			"word"
		with	"english_stem",
			"simple";

alter text search configuration
			"cfg"
	alter mapping
		for	"hword"
		replace	"english_stem"
		with	"simple";

alter text search configuration
			"cfg"
	alter mapping
		replace	"simple"
		with	"english_stem";

alter text search configuration
			"cfg"
	drop mapping if exists
		for	"email",
			"url";

alter text search dictionary
			"my_dict" (
				stopwords = newrussian,
				language = 'russian'
			);

alter server		"srv"
	version		'2.0'
	options		(
				set host 'db2',
				add port '5433',
				drop dbname
			);

alter server		"srv"
	options		(host 'db3');

alter foreign data wrapper
			"w"
	handler		"h"
	validator	"v"
	options		(add debug 'true');

alter foreign data wrapper
			"w"
	no handler
	no validator;

alter publication	"pub"
	add table	"users",
			"departments";

alter publication	"pub"
	set table	only "users" ("id", "name") where ("active");

alter publication	"pub"
	drop table	"departments";

alter publication	"pub"
	add tables in schema
			"marketing",
			"sales";

alter publication	"pub"
	set		(publish = 'insert, update');

alter subscription	"sub"
	connection	'host=db dbname=app';

alter subscription	"sub"
	set publication	"pub1",
			"pub2"
	with		(refresh = false);

alter subscription	"sub"
	add publication	"pub3";

alter subscription	"sub"
	refresh publication
	with		(copy_data = false);

alter subscription	"sub"
	enable;

alter subscription	"sub"
	set		(slot_name = none);

alter subscription	"sub"
	skip		(lsn = '0/12345678');

alter event trigger	"e"
	enable replica;

alter event trigger	"e"
	enable always;

alter event trigger	"e"
	enable;

alter tablespace	"fast"
	set		(
				"random_page_cost" = 1.1,
				"seq_page_cost" = 1
			);

alter tablespace	"fast"
	reset		("random_page_cost");

alter large object	1234
	owner to	current_user;

-- The object's name is never taken for an action.
alter subscription	enable
	disable;

alter server		options
	options		(set version '2');
