-- Any operator may be a prefix operator; an array slice's ":" is none (written
-- touching the bound after it, psql reads that ":" as a variable's).
select			"a" - -@1,
			-@"x"."y",
			"a" * -@"b",
			"a"[: 2],
			"a"[1 : 2],
			"a"[:2],
			"a"[1:2]
	from		"t";
