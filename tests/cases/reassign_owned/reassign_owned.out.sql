reassign owned by	"alice",
			current_user
	to		"bob";

reassign owned by	"Alice"
	to		session_user;

reassign owned by	"a",
			"b",
			"c"
	to		"New Owner";
