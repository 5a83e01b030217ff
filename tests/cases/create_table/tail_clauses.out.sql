create table		"t" (
				"a"			int4		null
			)
	partition by	range ("a")
	with		("fillfactor" = 70)
	tablespace	"ts";

create table		"t" (
				"a"			int4		null,
				"b"			int4		null
			)
	partition by	range (
				"a",
				"b"
			);

create table		"t" (
				"a"			int4		null,
				"b"			int4		null
			)
	partition by	hash (("a" + "b"));

create table		"t" (
				"a"			int4		null
			)
	inherits	(
				"p1",
				"p2"
			);

create table		"t" (
				"a"			int4		null
			)
	inherits	("p1");

create table		"t" (
				"a"			int4		null
			)
	without		oids;

create temp table	"t" (
				"a"			int4		null
			)
	on commit	preserve rows;

create temp table	"t" (
				"a"			int4		null
			)
	on commit	drop;

create table		"t" (
				"a"			int4		null
			)
	using		"heap"
	with		("fillfactor" = 70);

create table		"t" (
				"a"			int4		null
			)
	with		(
				"fillfactor" = 70,
				"autovacuum_enabled" = false
			);

create foreign table	"t" (
				"a"			int4		null
			)
	server		"s"
	options		(
				schema_name 'x',
				table_name 'y'
			);

-- A partitioned table that inherits: PARTITION BY counts as a clause only
-- where it comes first.
create table		"t" (
				"a"			int4		null
			)
	inherits	("p") partition by range("a");

-- Clause keywords of two words read across a line break.
create table		"t" (
				"a"			int4		null
			)
	partition by	range ("a");

create temp table	"t" (
				"a"			int4		null
			)
	on commit	drop;
