-- Named constraints put their body on the lines after the name; unnamed
-- ones keep it on the ADD line.
alter table		"orders"
	add constraint	"orders_pk"
				primary key (
					"id",
					"region"
				),
	add		unique (
				"code",
				"region"
			),
	add constraint	"orders_code_key"
				unique ("code"),
	add constraint	"orders_customer_fk"
				foreign key		("customer_id")
					references	"customers" ("id")
					on delete	cascade,
	add		foreign key		("region")
				references	"regions"
				not valid,
	add constraint	"orders_total_check"
				check ("total" >= 0) not valid;

alter table		"bookings"
	add constraint	"no_overlap"
				exclude using "gist" (
					"room" with =,
					"during" with &&
				);

alter table		"bookings"
	add		exclude using "gist" ("during" with &&);

alter table		"t"
	add		primary key using index "t_idx";

alter table		"t"
	add constraint	"t_code_key" unique using index "t_code_idx";

-- The other constraint actions.
alter table		"orders"
	validate constraint
			"orders_total_check",
	alter constraint
			"orders_customer_fk" deferrable initially deferred,
	drop constraint	if exists "orders_old_check" cascade;
