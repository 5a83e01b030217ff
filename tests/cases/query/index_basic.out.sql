create index
	on		"orders" ("customer_id");

create unique index	"orders_ref_key"
	on		"public"."orders"
		using	"btree" ("ref");

create index concurrently if not exists
			"orders_day"
	on		"orders" (
				"created_at" desc nulls last,
				"id"
			);

create index		"value"
	on		"t" ("a");
