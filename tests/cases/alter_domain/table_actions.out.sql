-- Actions laid out by the ALTER TABLE action renderer; VALUE stays bare
alter domain		"positive"
	add constraint	"positive_check"
				check (value > 0);

alter domain		"positive"
	add		check (
				value > 0
			and	value < 100
			);

-- the string keeps its quoted "value"
alter domain		"doc"
	add		check (value <> '"value"');

alter domain		"positive"
	add constraint	"c"
				check (value > 0) not valid;

alter domain		"positive"
	drop constraint	"positive_check";

alter domain		"positive"
	drop constraint	if exists "positive_check" cascade;

alter domain		"positive"
	validate constraint
			"positive_check";

alter domain		"positive"
	rename constraint
			"a" to "b";

alter domain		"positive"
	rename to	"strictly_positive";

alter domain		"positive"
	set schema	"app";

alter domain		"zip"
	drop constraint	"zip_check" restrict;

alter domain		"zip"
	add constraint	"nn" not null;
