create publication	"all_pub"
	for all tables;

create publication	"sales_pub"
	for		table			only "orders",
			table			"customers" (
							"id",
							"name"
						),
			tables in schema	"archive";

-- The kind of an entry carries over to the names after it
create publication	"mixed"
	for		table			"a",
			tables in schema	"s",
			tables in schema	"b"
	with		(
				publish = 'insert, update',
				publish_via_partition_root = true
			);

create publication	"Filtered"
	for		table			"public"."items" *,
			table			"stock" ("qty")
				where		("qty" > 0 and "Owner" = current_user),
			tables in schema	current_schema;

create publication	"empty_pub";

create publication	"opts"
	with		(publish = 'truncate');

create publication	"wide"
	for		table			"events" (
							"id",
							"kind",
							"at"
						)
				where		("kind" <> 'debug'), -- the audit trail
			table			"audit";
