create type		"empty_row"
	as		();

-- a name of 22 bytes with its quotes keeps the types at column 56, one of 23 moves them to 64
create type		"narrow"
	as		(
				"abcdefghijklmnopqrst"	int4
			);

create type		"wide"
	as		(
				"abcdefghijklmnopqrstu"		int4,
				"b"				int4
			);

create type		"reading"
	as		(
				"at"			timestamptz, -- when
				"value"			float8,
				"label"			varchar(40) collate "C",
				"tags"			text[],
				"amount"		numeric(10,2),
				"position"		int4,
				"Mixed"			"pg_catalog"."int8"
			);
