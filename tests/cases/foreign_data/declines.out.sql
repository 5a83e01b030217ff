-- Shapes the server rejects are kept as written
CREATE SERVER s FOREIGN DATA WRAPPER w OPTIONS ();

CREATE SERVER s FOR bob FOREIGN DATA WRAPPER w;

CREATE SERVER s SERVER t FOREIGN DATA WRAPPER w;

CREATE FOREIGN DATA WRAPPER w NO OPTIONS;

CREATE USER MAPPING FOR bob SERVER s OPTIONS (user 'bob') VERSION '1';

CREATE USER MAPPING FOR bob SERVER;

-- The clauses keep the order they were written in
create server		"s"
	version		'1.0'
	type		'x'
	foreign data wrapper
			"w";
