-- The parser rejects these (a window with no window function), so each is
-- taken only when it keeps every token: EXTRACT as written and as laid out
-- must read as the same token.
select			extract (day from "x" + 1) over ()
	from		"t";

select			extract (day from "x"::int4),
			extract (:'f' from "x") over ()
	from		"t";
