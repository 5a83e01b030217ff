select			"a", -- first
			"b"
	from		"t";

update			"t"
	set		"a" = 1 -- why
	where		"b" = 2;

create table		"t" (
				"a"			int4		null, -- the key
				"b"			text		not null /* a block comment */
			);

insert into		"t"
	values		(1), -- first row
			(2);

select			"a" + "b" /* inline */
	from		"t";
