create policy		"tenant_read"
	on		"app"."orders"
	as		restrictive
	for		select
	to		"reader",
			public
	using		(true);

alter policy		"tenant_read"
	on		"app"."orders"
	rename to	"tenant_select";

-- every clause, in the grammar's order
create policy		"tenant_write"
	on		"orders"
	as		permissive
	for		update
	to		current_user
	using		(
				"tenant_id" = "current_setting" ('app.tenant')::int4
			)
	with check	(
				"tenant_id" = "current_setting" ('app.tenant')::int4
			and	not "locked"
			);

-- no clauses
create policy		"p"
	on		"t";

-- a subquery keeps its brackets inside the clause's; a redundant pair goes
create policy		"own"
	on		"docs"
	for		delete
	using		((
				(
					select			"owner"
						from		"users"
						where		"id" = "docs"."user_id"
				) = current_user
			));

create policy		"member"
	on		"docs"
	for		insert
	with check	((
				select			true
			));

create policy		"plain"
	on		"docs"
	using		("a" = "b");

-- names that merely begin like a query word are column names
create policy		"names"
	on		"docs"
	using		("selected" = 1)
	with check	("values_id" > 0);

create policy		"quoted"
	on		"docs"
	using		("select" = 1);

alter policy		"p"
	on		"t"
	to		"app_user",
			"Admins"
	using		("visible")
	with check	("visible");

alter policy		"p"
	on		"t"
	with check	(true);
