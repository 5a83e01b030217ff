select			"a"
	-- before from
	from		"t";

create table t (
	a int,
	-- before b
	/* and a block comment */
	b int,

	-- after a blank line
	c int
);

truncate t; -- its token no longer begins a line: the comment trails the line before
