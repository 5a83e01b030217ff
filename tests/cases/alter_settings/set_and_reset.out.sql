alter role		"bob"
	set		"work_mem"
		to	'64MB';

alter user		current_user in database "app"
	reset		all;

alter database		"app"
	set		"timezone"
		from current;

alter role		all
	reset		"search_path";

alter role		all in database "Reports"
	set		"statement_timeout"
		to	0;

alter user		"app"
	set		"search_path"
		to	"app",
			"public";

alter role		"Bob"
	set		"myapp"."flag"
		to	on;

alter database		"Shop"
	set		"default_transaction_isolation"
		to	default;

alter role		session_user
	reset		"work_mem";

alter database		"shop"
	reset		all;

alter role		"all"
	reset		"all";

alter role		"bob"
	set		"log_min_duration_statement"
		to	250;
