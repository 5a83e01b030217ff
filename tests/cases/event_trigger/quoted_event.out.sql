-- A quoted event keeps its case; the server knows no such event, and the
-- statement is formatted as written all the same.
create event trigger	"t"
	on		"DDL_Command_Start"
		execute	function "f" ();
