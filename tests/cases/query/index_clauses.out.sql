create index		"idx_events"
	on		"events"
		using	"btree" ("payload")
		include	("id")
	with		(
				"fillfactor" = 70,
				"deduplicate_items" = off
			)
	tablespace	"fast_space"
	where		"deleted_at" is null
		and	"kind" <> 'x';

create unique index	"u"
	on		"t" ("a")
		nulls	not distinct
	with		("fillfactor" = 90);
