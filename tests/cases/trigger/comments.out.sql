create trigger		"t" /* name */
	after		insert -- first
		or	update of "a", "b" -- col a
	on		"x"
	for each	row
		execute	function "f" (
				'a', /* one */
				2 -- two
			);
