-- Without validation a statement that PostgreSQL rejects is formatted only
-- into text that reads as the same tokens, and that PostgreSQL rejects too.
-- Two string constants on one line are two constants (a line break between
-- them would make one), punctuation and constants are never made names, and
-- ".." stays one token.
insert into		"t"
	values		('abc' 'def');

select			'a' 'b'
	from		"t"
	where		"x" = 'c' 'd';

select			'a'
'b' 'c'
	from		"t";

grant			"r"
	to		);

grant			)
	to		"r";

revoke			"r"
	from		1;

alter default privileges
	grant		select
	on		tables
	to		'x';

alter table		"t"
	add		foreign key		("a")
				references	+;

create table		"t" (
				like			::
			);

grant r to select;

drop table		"a" .. "b";

truncate		"a" .. "b",
			"c";

select			"a".. "b"
	from		"t";
