-- A table named by a word that elsewhere puts a name after it (SET
-- TABLESPACE x, NOTIFY x, INHERIT x) is a name: the word after it is not.
alter table		"tablespace" rename "a" to "b";

alter table		"inherit" rename "a" to "b";

alter table		"notify" rename "a" to "b";

alter table		"listen" rename "a" to "b";

alter table		"unlisten" rename "a" to "b";

alter table		"partition" rename "a" to "b";

alter table		"schema" rename "a" to "b";

alter table		"column" rename "a" to "b";

alter table		"t"
	set tablespace	"x";

alter table		"t"
	set schema	"owner";

alter table		"t"
	add column	"d"
				int4
				null
				references "options" ("id"),
	add constraint	"f"
				foreign key		("e")
					references	"options" ("id");

alter table		"t"
	of		integer;

alter table		"t"
	of		smallint,
	add column	"c"
				int4
				null;
