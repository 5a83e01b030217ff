create database		"shop"
	owner		"admin"
	encoding	'UTF8';

create database		"shop"
	with		template		"template0"
			connection limit	5
			is_template		true;

-- no options, and WITH with nothing after it
create database		"shop";

create database		"Shop";

-- every known option shuffled, two unknown ones last in input order; names
-- of 16 or more characters put their value on the next line
create database		"d"
	owner		"Admin"
	template	"template0"
	encoding	"UTF8"
	strategy	wal_log
	locale		'de_DE.utf8'
	lc_collate	'C'
	lc_ctype	'C'
	icu_locale	'de-DE'
	locale_provider	icu
	collation_version
			'153.14'
	tablespace	"pg_default"
	allow_connections
			true
	connection limit
			10
	oid		16400
	zeta		1
	alpha		'x';

-- a value that names an object is always quoted; other names are bare when they may be
create database		"d"
	with		owner			"current_owner"
			template		"Template"
			encoding		utf8
			strategy		file_copy
			is_template		false;

-- an option name quoted with capitals is another option and stays quoted
create database		"d"
	with		owner			"x"
			"Encoding"		'UTF8';
