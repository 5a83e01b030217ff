create server		"film_server"
	foreign data wrapper
			"my_fdw"
	options		(
				host 'foo',
				dbname 'foodb',
				port '5432'
			);

create user mapping
	for		"bob"
	server		"foo"
	options		(user 'bob');

create foreign data wrapper
			"dummy"
	no handler
	validator	"my_validator";

create foreign data wrapper
			"postgres_fdw"
	handler		"postgres_fdw_handler"
	validator	"public"."postgres_fdw_validator";

create server if not exists
			"s"
	type		'x'
	version		'1.0'
	foreign data wrapper
			"w";

create server		"s2"
	version		null
	foreign data wrapper
			"w"
	options		("Host" 'h');

create user mapping if not exists
	for		current_user
	server		"s";

create user mapping
	for		user
	server		"s"
	options		(
				user 'u',
				password 'secret'
			);

alter user mapping
	for		public
	server		"s"
	options		(
				set a 'x',
				add b 'y',
				drop c
			);

alter user mapping
	for		"Alice"
	server		"s"
	options		(set password 'new');

create server		"s3" -- the archive
	foreign data wrapper
			"w"
	options		(
				host 'h', /* standard port */
				port '5432'
			);
