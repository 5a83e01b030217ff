create type		"nothing_yet"
	as		enum ();

create type		"single"
	as		enum ('only');

-- labels are copied exactly as written
create type		"spelled"
	as		enum (
				E'it\'s',
				'a''b',
				U&'\0041',
				'two  blanks'
			);
