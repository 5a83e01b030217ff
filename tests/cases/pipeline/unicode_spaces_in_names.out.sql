-- A no-break space, an em space and an ideographic space are bytes of a
-- name to PostgreSQL, not white space.
select			"a ",
			"b c"
	from		"t　"; -- note 

/* block */
select			1 "b ";
