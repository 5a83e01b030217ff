-- After a bracketed expression's dot any word names a field, keywords
-- included: the clauses around them stay where they are.
select			1 "x",
			("t")."as",
			("t")."from"
	from		"t";

select			("rec")."order"."limit",
			("arr"[1])."where",
			"arr"[2]."select",
			("t").*,
			$1."group"
	from		"t"
	where		("t")."where"
		and	("t")."end" = 1 /* the field */
	group by	("t")."group"
	order by	("t")."order" desc
	limit		("t")."limit";

update			"t"
	set		"a" = ("b")."set",
			"c" = ("d")."returning"
	where		("t")."where"
	returning	("t")."returning" "r";

select			"a" like ("t")."escape" escape '!'
	from		"t";

do $$
declare
	"r"			record;
	"n"			int4 := ("r")."from";
begin
	"n" := ("r")."select" + ("r")."end";
	perform			("r")."case"
		from		"t"
		where		("r")."where";
	update			"t"
		set		"a" = ("r")."set"
		where		("t")."end";
end
$$;
