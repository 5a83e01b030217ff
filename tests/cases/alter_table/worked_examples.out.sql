alter table if exists	only "orders"
	drop column	"legacy" cascade,
	alter column	"total"
		set	default 0,
	set without cluster;

alter table		"public"."orders"
	set logged;

alter table		"t"
	not of;

alter table		"t"
	set		("fillfactor" = 70);

alter table		"t"
	no inherit	"p",
	enable replica trigger
			"tr";

alter table		"t"
	add constraint	"positive"
				check ("a" > 0);

alter table		"t"
	add		check ("a" > 0);

alter table		"t"
	attach partition
			"p"
	for values	in (
				1,
				2
			);

alter table		"t"
	attach partition
			"p"
	default;

alter table		"t"
	alter column	"total"
		set	default 0,
	alter column	"total"
		drop	not null,
	alter column	"c"
		type	varchar(20),
	alter column	"c"
		type	text collate "C",
	alter column	"c"
		set	statistics 100,
	alter column	"c"
		set	storage external,
	alter column	"c"
		drop	default;

alter index		"i"
	alter column	2
		set	statistics 1000;

alter table		"t"
	add column	if not exists "note"
				text
				null,
	add column	"id"
				int4
				not null
				primary key,
	add		"c"
				int4
				not null
				default 0;

alter table		"t"
	alter column	"c"
		set	data type int4 using "c"::int4 + 1;

alter table		"t"
	alter column	"c"
		set	expression as ("a" + 1);

alter table		"t"
	add column	"d"
				int4
				null
				references "x" ("id")
				unique,
	add column	"e"
				int4
				null
				constraint "u" unique
				check ("e" > 0),
	add column	"f"
				int4
				null
				check ("f" > 0) no inherit;
