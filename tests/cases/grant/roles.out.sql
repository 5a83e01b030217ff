grant			"admins"
	to		"bob"
	with		admin option
	granted by	current_user;

grant			"admins",
			"Auditors"
	to		"bob",
			public;

grant			"a"
	to		"b"
	with		inherit true, set false;

grant			"a"
	to		"b"
	with		admin true, inherit false, set true
	granted by	"Boss";

revoke admin option for	"admins"
	from		"bob"
	cascade;

revoke inherit option for	"a"
	from		"b";

revoke set option for	"a"
	from		"b"
	granted by	"c";

revoke			"a",
			"b"
	from		"c"
	restrict;
