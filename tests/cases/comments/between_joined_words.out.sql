-- Comments between two words that PostgreSQL reads as one.
select			"a"
	from		"t"
	where		"a" not in ( /* not in */
				1,
				2
			)
		and	"b" not like 'x%' -- not like
		and	"c" not between 1 and 2; /* a */ /* b */

select			"a",
			"b"
	from		"t"
	order by	"a" nulls first, /* first */
			"b" desc nulls last; -- last

create table		"events" (
				"at"			timestamptz	null, /* zone */
				"took"			time		null -- no zone
			);

select			*
	from		"generate_series" (
				1,
				3
			) with ordinality "g" ( -- numbered
				"v",
				"n"
			);

select			U&'d!0061t' uescape '!', /* escape */
			U&"c!0061" uescape '!' -- escape
	from		"t";
