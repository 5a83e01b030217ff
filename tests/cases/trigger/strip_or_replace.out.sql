create trigger		"t"
	instead of	insert
	on		"v"
	referencing	new table "n"
	for each	statement
		execute	function "f" (42);
