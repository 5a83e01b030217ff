show			all;

show			"search_path";

show			"TimeZone";

show			"myapp"."setting";

show			transaction isolation level;

show			session authorization;

show			time zone;

reset			time zone;

reset			all;

reset			"work_mem";

reset			session authorization;
