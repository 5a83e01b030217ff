-- A lone carriage return ends a line comment: what follows is code.
select			1 + 2; -- one

-- A comment after a string that spans lines trails its last line.
select			(
				'a'
			-	("b" * 'multi
  -- not a comment') -- c
			);
