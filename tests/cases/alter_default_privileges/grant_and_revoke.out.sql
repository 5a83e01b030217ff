alter default privileges
	for role	"admin"
	in schema	"app",
			"audit"
	grant		select,
			insert
	on		tables
	to		"reader",
			public
	with		grant option;

alter default privileges
	revoke grant option for	all
	on		functions
	from		"bob"
	cascade;

-- IN SCHEMA written first still comes after FOR ROLE
alter default privileges
	for role	"owner1",
			"Owner 2"
	in schema	"sales",
			"Audit"
	grant		usage,
			select
	on		sequences
	to		current_user,
			session_user,
			"staff";

alter default privileges
	for user	"etl"
	revoke		all
	on		routines
	from		public;

alter default privileges
	revoke		execute
	on		functions
	from		public
	restrict;

alter default privileges
	grant		usage
	on		types
	to		"app";

alter default privileges
	in schema	"app"
	grant		create
	on		schemas
	to		"app";

alter default privileges
	grant		update (
				"price",
				"Qty"
			),
			references ("id")
	on		tables
	to		"app";

ALTER DEFAULT PRIVILEGES FOR ROLE a FOR ROLE b GRANT SELECT ON TABLES TO c;

ALTER DEFAULT PRIVILEGES IN SCHEMA a IN SCHEMA b GRANT SELECT ON TABLES TO c;
