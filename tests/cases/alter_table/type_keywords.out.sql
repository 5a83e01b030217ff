-- A new column type spelled with the grammar's own type keywords, modifiers
-- and all, reads as a column definition's type does.
alter table		"t"
	alter column	"a"
		type	float4,
	alter column	"b"
		type	float8,
	alter column	"c"
		type	float8;

alter table		"t"
	alter column	"a"
		set	data type char(2) collate "C";

alter table		"t"
	alter column	"a"
		type	varchar(3),
	alter column	"b"
		type	varbit(5);

alter table		"t"
	alter column	"a"
		type	timestamptz(3) using "a"::timestamptz(3);

alter table		"t"
	alter column	"a"
		type	interval day to second(2),
	alter column	"b"
		type	float8[];

alter table		"t"
	of		"public"."mytype";
