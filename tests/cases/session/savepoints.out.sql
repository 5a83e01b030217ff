savepoint		"sp";

savepoint		"Before Load";

release savepoint	"sp";

release			"sp";

release			"savepoint";

rollback to		"sp";

rollback to savepoint	"Before Load";

rollback to		"savepoint";
