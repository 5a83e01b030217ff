-- Fetch and move: the direction after the statement word, the cursor on a
-- line of its own after IN or FROM.
fetch			next
	from		"c";

fetch from		"c";

move			forward 5
	in		"c";

fetch			absolute -2
	from		"Mixed  Case";

fetch			"c";

-- Cursors named like keywords that stand as names come out quoted.
fetch			next "key";

move			last
	in		"value";

close			"key";

close			all;

declare			"c" binary scroll cursor with hold for
	select			1;

-- The options in their order: BINARY, INSENSITIVE, then [NO] SCROLL.
declare			"key" binary insensitive no scroll cursor without hold for
	select			"a",
				"b"
		from		"t"
		where		"a" > 1
		order by	"b"
		for update;

declare			"c" asensitive cursor for
	with "w" as (
		select			1 "x"
	)
	select			"x"
		from		"w";
