select			"x" -- a
			-- b
	from		"t";

select			"x" /* a */ -- b
	from		"t";

create table		"t" (
				"a"			int4		null, -- first
				-- second, after the first
				-- third
				"b"			int4		null
			);
