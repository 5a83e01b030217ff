-- A word that names no column is a call: current_date, user and the like.
create statistics	"s"
	on		current_date,
			"b"
	from		"t";

create statistics	"s"
	on		"a",
			current_user,
			user,
			("a" + 1)
	from		"t";
