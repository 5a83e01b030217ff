create or replace rule	"no_delete"
	as on		delete
	to		"orders"
	do instead	nothing;

-- DO without ALSO or INSTEAD; a schema-qualified table
create rule		"keep_all"
	as on		insert
	to		"public"."t"
	do		nothing;

-- one statement: DO on its own line, the statement below at column 24
create rule		"_RETURN"
	as on		select
	to		"v"
	do instead
			select			"a",
						"b"
				from		"t"
				where		"a" > 0;

create rule		"upd"
	as on		update
	to		"v"
	do instead
			update			"t"
				set		"a" = "new"."a"
				where		"id" = "old"."id";

-- several actions, the last one's ";" dropped; a WHERE of two terms
create rule		"log_upd"
	as on		update
	to		"accounts"
	where		"new"."balance" <> "old"."balance"
		and	"new"."owner" = "old"."owner"
	do also		(
				insert into		"audit" (
								"id",
								"b"
							)
					values		(
								"new"."id",
								"new"."balance"
							);
				notify "accounts_changed"
			);

create rule		"two"
	as on		delete
	to		"t"
	do also		(
				delete from		"t2"
					where		"id" = "old"."id";
				delete from		"t3"
					where		"id" = "old"."id"
			);

-- only an unquoted DO outside brackets ends the condition
create rule		"flagged"
	as on		insert
	to		"t"
	where		exists (
				select			1
					from		"flags"
					where		"do"
			)
	do instead	nothing;
