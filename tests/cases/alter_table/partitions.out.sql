alter table		"measurements"
	attach partition
			"measurements_2020"
	for values	from ('2020-01-01', minvalue) to (maxvalue, maxvalue);

alter table		"measurements"
	attach partition
			"measurements_low"
	for values	from (minvalue) to (100);

alter table		"orders"
	attach partition
			"orders_h1"
	for values	with (
				modulus 4,
				remainder 1
			);

alter table		"orders"
	attach partition
			"orders_rest"
	default;

alter table		"orders"
	detach partition
			"orders_old" concurrently;

alter table		"orders"
	detach partition
			"orders_old" finalize;

alter table		"orders"
	detach partition
			"orders_old";
