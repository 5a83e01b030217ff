-- Blanks around the dots of a name change nothing: both statements come out
-- alike.
create table		"a"."b"
	partition of	"a"."c"
	for values	in (1);

create table		"a"."b"
	partition of	"a"."c"
	for values	in (1);

create table		"s"."p"
	partition of	"s"."parent" (
				"a"			with options	not null
			)
	for values	from (1) to (2);
