update			"t"
	set		"comment" = 'x',
			"date" = "now" ()
	where		"id" = 1;

insert into		"t" (
				"id",
				"count",
				"comment"
			)
	values		(
				1,
				2,
				'x'
			);

insert into		"t" (
				"id",
				"comment"
			)
	values		(
				1,
				'x'
			)
	on conflict	("id")
		do	update
				set	"comment" = "excluded"."comment";

merge into		"t"
	using		"s"
		on	"t"."id" = "s"."id"
	when		matched
		then	update
				set	"count" = "s"."count"
	when		not matched
		then	insert (
				"id",
				"count"
			)
			values (
				"s"."id",
				"s"."count"
			);
