create access method	"bloom" -- bloom filters
	type		index /* an index method */
	handler		"blhandler";

create extension	"pgcrypto" -- for gen_random_uuid
	schema		"ext"
	cascade;

create transform for	hstore
	language	plpython3u (
				from			sql
					with function	"hstore_to_plpython" (internal), -- out
				to			sql
					with function	"plpython_to_hstore" (internal)
			); -- in

security label for selinux on table
			"accounts" -- the table
	is		'system_u:object_r:sepgsql_table_t:s0';

reassign owned by	"alice", -- leaving
			"bob"
	to		"carol";
