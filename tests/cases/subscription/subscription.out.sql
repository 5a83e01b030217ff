create subscription	"sub"
	connection	'dbname=src'
	publication	"pub_a",
			"pub_b";

create subscription	"Mirror"
	connection	'host=primary port=5432 user=repl password=secret dbname=app'
	publication	"app_pub"
	with		(
				copy_data = false,
				slot_name = none,
				enabled = false,
				connect = false,
				streaming = parallel,
				origin = any
			);

create subscription	"one"
	connection	$$dbname=x$$
	publication	"p"
	with		(binary = true);
