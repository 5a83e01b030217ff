-- A name spelled like a word that elsewhere puts a name after it (COLUMN x,
-- NOTIFY x, SCHEMA x) is a name: the clause word after it stays one.
alter table		"t"
	drop column	"notify" cascade;

alter table		"t"
	drop constraint	"schema" restrict;

alter table		"t"
	drop column	if exists "listen" restrict,
	drop		partition cascade;

alter table		"t" alter unlisten restart;

alter foreign table	"f"
	alter column	inherit restart;

alter type		"ty"
	drop attribute	if exists notify cascade;

alter type		"ty"
	add attribute	"a" int4 collate schema restrict;

alter type		"ty"
	rename attribute
			"a" to "partition" cascade;

alter domain		"d"
	drop constraint	"unlisten" restrict;

alter function		notify reset all;

alter function		"f" () reset listen restrict;

create table		"t" (
				"a"			int4		null	constraint "notify" generated always as (1) stored
			);

-- A table named cluster is no CLUSTER ON.
create table		"t" (
				"a"			int4		null,
				"b"			int4		null,
				foreign key		("a")
					references	"cluster"
					on delete	cascade,
				foreign key		("b")
					references	"cluster"
					on update	set null
			);

alter table		"t"
	add		foreign key		("a")
				references	"cluster"
				on delete	set default
				on update	restrict;

-- A name spelled like a modifier of the kind.
alter schema		"by"
	rename to	"y";

alter tablespace	"if"
	set		("seq_page_cost" = 1);

alter schema		"exists"
	owner to	"y";

create database		"d"
	encoding	'UTF8'
	tablespace	"escape";
