-- A word in a role's place names a role: after TO or FROM, a comma, the
-- noise word GROUP and GRANTED BY.
grant			all
	on schema	"s"
	to		"cascade";

revoke			all
	on schema	"s"
	from		"cascade";

revoke			all
	on schema	"s"
	from		"restrict",
			"granted"
	granted by	"cascade"
	cascade;

grant			all
	on schema	"s"
	to		"group",
			"group"
	with		grant option;

grant			"cascade"
	to		"restrict"
	with		admin option
	granted by	"granted";
