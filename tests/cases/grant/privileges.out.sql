grant			select,
			update (
				"price",
				"Qty"
			)
	on table	"products"
	to		"alice",
			"staff"
	with		grant option;

-- without a kind the objects are tables
grant			select
	on table	"t"
	to		"u";

grant			select
	on table	"t"
	to		"u";

grant			all
	on table	"public"."orders",
			"Sales"."Q1"
	to		public,
			public,
			public;

grant			insert ("a"),
			references
	on table	"t"
	to		current_user,
			session_user,
			current_role,
			"current_user";

grant			usage,
			select
	on sequence	"order_seq"
	to		"app";

-- a comma or TO inside the arguments neither splits nor ends the list
grant			execute
	on function	"calc" (int4, text)
	to		"app_user";

grant			execute
	on function	"calc" (int4, varchar),
			"now" ()
	to		"app_user";

grant			execute
	on procedure	"archive" (int4)
	to		"app_user";

grant			execute
	on routine	"tidy"
	to		"app_user";

grant			create,
			usage
	on schema	"app"
	to		"app";

grant			connect,
			temporary
	on database	"shop"
	to		"app";

grant			usage
	on type		"money_t"
	to		"app";

grant			usage
	on domain	"email"
	to		"app";

grant			select,
			update
	on large object	1234,
			5678
	to		"app";

grant			usage
	on foreign data wrapper
			"fdw"
	to		"app";

grant			usage
	on foreign server
			"srv1",
			"srv2"
	to		"app";

grant			usage
	on language	"plpgsql"
	to		"app";

grant			create
	on tablespace	"fast"
	to		"app";

grant			set,
			alter system
	on parameter	"work_mem",
			"myext"."setting"
	to		"admin";

grant			select
	on all tables in schema
			"a",
			"b"
	to		"reader";

grant			execute
	on all functions in schema
			"app"
	to		"app";

grant			usage
	on all sequences in schema
			"app"
	to		"app"
	granted by	current_role;

revoke grant option for	all
	on all tables in schema
			"sales"
	from		public
	cascade;

revoke			select
	on table	"t"
	from		"u"
	granted by	"x"
	cascade;

revoke			update /* which */
	on table	"t"
	from		"u"
	restrict; -- done
