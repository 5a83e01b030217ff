create schema		"sales";

create schema if not exists
			"hr"
	authorization	"joe";

create schema
	authorization	current_user;

create schema if not exists
	authorization	"Joe";

-- if without NOT EXISTS names the schema
create schema		"if"
	authorization	"x";

-- a quoted name keeps its letter case, also one spelling a clause word
create schema		"Reports";

create schema		"authorization"
	authorization	"admin";
