select			"a"
	-- before from
	from		"t";

create table		"t" (
				"a"			int4		null,
				-- before b
				/* and a block comment */
				"b"			int4		null,
				-- after a blank line
				"c"			int4		null
			);

truncate		"t"; -- its token no longer begins a line: the comment trails the line before
