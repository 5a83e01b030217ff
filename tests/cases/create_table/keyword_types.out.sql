-- The word after a column's name belongs to its type, a type named like a
-- constraint word too.
create table		"t" (
				"c"			generated	null,
				"d"			generated	not null,
				"e"			generated[]	null		generated always as (null) stored
			);

alter table		"t"
	add column	"c"
				generated
				null;

create type		"ty"
	as		(
				"c"			generated
			);
