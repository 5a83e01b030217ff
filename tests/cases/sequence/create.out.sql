create sequence		"serial"
	increment by	1
	start with	101
	cache		10
	owned by	"orders"."id";

create temporary sequence if not exists
			"s"
	as		int8
	no cycle;

create sequence		"s";

create temp sequence	"s";

-- every option, out of order: signs, underscores and NO forms
create unlogged sequence
			"app"."s"
	as		int2
	increment by	-2
	minvalue	-100
	no maxvalue
	start with	7
	cache		1_000
	cycle;

create sequence		"Ids"
	no minvalue
	maxvalue	10
	owned by	none;

-- a sequence named if
create sequence		"if";

-- AS takes one word: a two-word type is kept as written
CREATE SEQUENCE s AS double precision;

-- a comment moves with the option it follows
create sequence		"s" -- the sequence
	start with	5
	cache		2; /* small */
