-- a quoted name spelled like a clause or kind word stays a name
grant			select
	on table	"Language",
			"t"
	to		"u";

revoke			select
	on table	"t"
	from		"alice",
			"cascade";

grant			"a",
			"to"
	to		"bob";

grant			select
	on table	"to"
	to		"u";

grant			select
	on table	"all"
	to		"granted",
			"with";

revoke			"grant"
	from		"restrict";

-- a quoted privilege or option word keeps its quotes and case
grant			"Select"
	on table	"t"
	to		"u";

grant			"Update" ("Col"),
			"insert"
	on table	"t"
	to		"u";

grant			"a"
	to		"b"
	with		"admin" option, "Inherit" true;

-- white space inside quotes is part of the name
grant			"my  Priv"
	on table	"My  Table"
	to		"Some  One";
