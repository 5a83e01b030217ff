-- PostgreSQL passes each argument as a string: a bare word in lower case
-- (ABC passes 'abc'), a quoted name, a string or a number as written. So a
-- bare word comes out in lower case, and the rest as written.
create trigger		"t1"
	after		insert
	on		"t"
	for each	row
		execute	function "f" (
				abc,
				mixed_case,
				"Quoted",
				'It''s',
				1.5,
				42,
				select,
				"x""y",
				U&"\0041"
			);

create trigger		"t2"
	after		insert
	on		"t"
	for each	row
		execute	function "f" (abc);

create trigger		"t3"
	after		insert
	on		"t"
	for each	row
		execute	function "f" (abc);
