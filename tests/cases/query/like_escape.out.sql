select			"a" like "b" escape "c",
			"a" not ilike 'x!%' escape '!',
			"s" similar to "p" escape "q" || "r"
	from		"t"
	where		"name" like "pattern" escape "esc"
		and	"code" not like ("prefix" || '%') escape "f" ("esc");

-- Without a LIKE before it, or after a looser operator, ESCAPE is a name.
select			"escape"
	from		"t";

select			(
				"a" like "b"
			and	"c"
			) "escape"
	from		"t";

select			"a" like "escape" escape "escape"
	from		"escape";
