alter system
	set		"work_mem"
		to	'64MB';

alter system
	set		"search_path"
		to	"app",
			"public";

alter system
	set		"shared_preload_libraries"
		to	default;

alter system
	set		"log_min_duration_statement"
		to	-1;

alter system
	reset		"work_mem";

alter system
	reset		all;
