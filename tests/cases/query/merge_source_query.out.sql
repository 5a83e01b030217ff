with "src" as (
	select			1 "id",
				2 "v"
)
merge into		"target" "t"
	using		(
				select			"id",
							"v"
					from		"src"
					where		"v" > 0
			) "s"
		on	"t"."id" = "s"."id"
		and	"t"."kind" = 1
	when		matched
		and	case
				when	"s"."v" > 10
				then	true
				else	false
			end
		then	update
				set	"v" = case
						when	"s"."v" > 5
						then	"s"."v"
					end
	when		not matched
		then	insert ("id") overriding system value
			values ("s"."id");
