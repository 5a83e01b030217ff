-- CHECK written bare as an option's value is read as a string, quoted as a
-- name: it stays bare wherever a storage parameter or definition option
-- takes it, a quoted "check" stays quoted.
create index		"i"
	on		"t" ("c")
	with		("x" = check);

create index		"i"
	on		"t" ("c")
	with		(
				"fillfactor" = 1,
				"x" = check,
				"y" = "check"
			);

create table		"t" (
				"c"			int4		null,
				constraint		"k"
								unique ("c")
									with (
										"a" = check,
										"b" = 1
									)
			);

create table		"t" (
				"c"			int4		not null,
				primary key		("c")
					with		(
								"a" = check,
								"b" = 1
							)
			);

create table		"t" (
				"c"			int4		null,
				exclude			using "gist" ("c" with =)
					with		(
								"a" = check,
								"b" = 1
							)
			);

alter table		"t"
	add constraint	"k"
				unique ("c")
					with (
						"a" = check,
						"b" = 1
					);

create table		"t" (
				"c"			int4		null
			)
	with		(
				"a" = check,
				"b" = 1
			)
	tablespace	"s";

create materialized view
			"v"
	with		(
				"a" = check,
				"b" = 1
			)
	as		(
				select			1
			)
	with		data;

create view		"v"
	with		(
				"a" = check,
				"b" = 1
			)
	as		(
				select			1
			);

alter table		"t"
	alter column	"c"
		set	(
				"a" = check,
				"b" = 1
			);

alter index		"i"
	set		(
				"a" = check,
				"b" = 1
			);

alter tablespace	"s"
	set		(
				"a" = check,
				"b" = 1
			);

create collation	"c" (
				a = check,
				b = 1
			);

create text search dictionary
			"d" (
				template = "simple",
				x = check
			);

alter operator		=== (int4, int4)
	set		(
				restrict = "check",
				join = "check"
			);

create type		"t" (
				a = check,
				b = 1
			);

alter table		"t"
	add		check ("c" > 0),
	add constraint	"k"
				check ("c" < 9) not valid;
