set			"search_path" to "public", "$user";

set			"search_path" to "myschema", "Other Schema", "pg_catalog";

set			"x"."y" to on;

set			"enable_seqscan" to off;

set local		"statement_timeout" to 5000;

set session		"work_mem" to '64MB';

set			"extra_float_digits" to -3;

set			"seed" to +0.5;

set			"search_path" to default;

set			"client_encoding" to "UTF8";

set			"myapp"."greeting" to $$hello$$;

set			"search_path" from current;

set			"MyApp"."Flag" to yes;
