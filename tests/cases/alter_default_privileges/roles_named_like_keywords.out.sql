-- A word in a role's or schema's place is a name: GRANT and REVOKE there
-- begin no action, CASCADE after GROUP ends no role list.
alter default privileges
	for role	"revoke"
	revoke		select
	on		tables
	from		"x";

alter default privileges
	for role	"a",
			"revoke"
	in schema	"revoke",
			"s"
	grant		select
	on		tables
	to		"x";

alter default privileges
	revoke		select
	on		tables
	from		"cascade",
			"restrict"
	cascade;

alter default privileges
	grant		select
	on		tables
	to		"cascade",
			"restrict"
	with		grant option;
