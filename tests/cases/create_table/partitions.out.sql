create table		"p1"
	partition of	"t"
	for values	in (1);

create table		"p1"
	partition of	"t"
	for values	in (
				'a',
				'b'
			);

create table		"p1"
	partition of	"t"
	for values	from (minvalue) to (100);

create table		"p1"
	partition of	"t"
	for values	from ('2024-01-01', 1) to ('2025-01-01', 1);

create table		"p1"
	partition of	"t"
	for values	with (
				modulus 4,
				remainder 0
			);

create table		"p2"
	partition of	"t"
	default;

create table if not exists
			"public"."p1"
	partition of	"public"."t"
	for values	in (1);

create unlogged table	"p1"
	partition of	"t"
	for values	in (1);

create table		"p1"
	partition of	"t" (
				"a"			with options	not null,
				constraint		"c"
								check ("a" > 0)
			)
	for values	in (1);

create table		"p1"
	partition of	"t"
	for values	in (1)
	with		("fillfactor" = 70)
	tablespace	"ts";

create table		"p1"
	partition of	"t"
	for values	from (1) to (10)
	partition by	range ("b");

create table		"p1"
	partition of	"t"
	default
	partition by	list ("a");

-- The clauses after PARTITION BY follow it, each on its line.
create table		"p1"
	partition of	"t"
	for values	in (1)
	partition by	range ("a")
	with		("fillfactor" = 70)
	tablespace	"ts";

create table		"p1"
	partition of	"t"
	for values	in (1)
	partition by	range (
				"a",
				("b" + 1)
			)
	using		"heap";

create foreign table	"f1"
	partition of	"t"
	for values	in (2)
	server		"s"
	options		(table_name 'f');
