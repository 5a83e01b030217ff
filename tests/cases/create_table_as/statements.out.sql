create table		"t"
	as		(
				select			1 "a"
			)
	with		data;

create table		"t" (
				"a",
				"b"
			)
	as		(
				select			1,
							2
			)
	with		data;

create temp table	"t"
	as		(
				select			*
					from		"s"
					where		"x" > 0
			)
	with		data;

-- A head of 24 characters or more puts the name on the next line.
create table if not exists
			"public"."t"
	as		(
				select			1
			)
	with		data;

create unlogged table	"t"
	using		"heap"
	with		("fillfactor" = 70)
	tablespace	"ts"
	as		(
				table			"s"
			)
	with		data;

create table		"t"
	without		oids
	as		(
				select			1
			)
	with		data;

create global temporary table
			"t"
	on commit	delete rows
	as		(
				select			1
			)
	with		data;

create temp table	"t"
	on commit	preserve rows
	as		(
				select			1
			)
	with		data;

create temporary table	"t"
	on commit	drop
	as		(
				select			1
			)
	with		no data;

-- GENERATED ... AS inside the element list is no CREATE TABLE ... AS.
create table		"t" (
				"c"			int4		null	generated always as (1) stored
			);
