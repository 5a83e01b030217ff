SAVEPOINT sp;
SAVEPOINT "Before Load";
RELEASE SAVEPOINT sp;
RELEASE sp;
RELEASE savepoint;
ROLLBACK TO sp;
ROLLBACK TO SAVEPOINT "Before Load";
rollback to savepoint;
