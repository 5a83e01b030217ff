merge into		"t"
	using		"s"
		on	"t"."id" = "s"."id"
	when		matched
		and	"s"."deleted"
		then	delete
	when		matched
		and	"t"."v" <> "s"."v"
		then	update
				set	"v" = "s"."v",
					"n" = "t"."n" + 1
	when		matched
		then	do nothing
	when		not matched by target
		and	"s"."v" > 0
		then	insert (
				"id",
				"v"
			)
			values (
				"s"."id",
				"s"."v"
			)
	when		not matched
		then	insert default values
	when		not matched by source
		and	"t"."v" < 0
		then	delete
	when		not matched by source
		then	update
				set	"v" = 0
	returning	merge_action (),
			"t"."id";
