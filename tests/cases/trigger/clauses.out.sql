create trigger		"check_update"
	before		update of "balance", "owner"
	on		"accounts"
	for each	row
		execute	function "check_account_update" ();

create constraint trigger
			"t"
	after		insert
		or	delete
	on		"a"
	from		"b"
	deferrable
	initially	deferred
	for each	row
		execute	function "f" (
				'x',
				1
			);

create or replace trigger
			"t"
	instead of	insert
	on		"v"
	referencing	new table "n"
	for each	statement
		execute	function "f" (42);

-- the deferral words in either order
create constraint trigger
			"trg"
	after		update of "amount"
	on		"ledger"
	not deferrable
	initially	immediate
	for each	row
		execute	function "audit"."note" ();

-- FOR ROW without EACH
create trigger		"stamp"
	before		insert
	on		"t"
	for each	row
		execute	function "stamp" ();

create or replace trigger
			"trg"
	after		insert
		or	update
		or	delete
	on		"app"."ledger"
	for each	row
		when	("old"."balance" is distinct from "new"."balance") -- only real changes
		execute	function "app"."log_change" (
				abc,
				'It''s',
				1.5
			);

-- both transition tables, with and without AS
create trigger		"MoveRows"
	after		update
	on		"Orders"
	referencing	old table "old_rows"
			new table "new_rows"
	for each	statement
		execute	function "check_moves" ();

create trigger		"wipe"
	before		truncate
	on		"t"
		execute	function "f" ();
