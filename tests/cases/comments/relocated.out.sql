-- A block comment over several lines, with a nested one.
select			'x' "sixth"; /* outer
/* inner */
still outer */

select			"a", /* a comment over
two lines */
			"b" -- stays
	from		"t";

select			"a",
			/* a block comment
     on lines of its own */
			"b"
	from		"t";

-- The typed literal is rewritten, so the tokens before the comment moved.
insert into		"t"
	values		(
				(
					"now" ()
				+	interval '1 sec'
				)
			), -- second row
			(2);

-- The join condition is turned around.
select			"a"."id",
			"b"."label"
	from		"a"
	join		"b"
		on	"b"."id" = "a"."id"; -- the key

-- The line of the token before ends inside a string.
notify			"ch", 'x
y'; -- its line ends inside the string

-- The comment follows its token in the cursor's laid-out query.
declare			"c" cursor for
	select			"a", -- after a
				'x
y'
		from		"t";

-- The token before is not found again.
-- which table
analyze			"t";
