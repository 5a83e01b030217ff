vacuum;

vacuum full verbose	"t1",
			"t2";

vacuum (verbose, analyze, skip_locked, index_cleanup auto, parallel 2, buffer_usage_limit '256kB')
			"accounts" (
				"id",
				"balance"
			),
			"public"."orders";

vacuum			"full",
			"Verbose";

analyze			"t" (
				"a",
				"b"
			);

analyze (verbose, skip_locked)
			"s"."t";

cluster verbose		"t"
	using		"t_pkey";

cluster;

reindex (tablespace "fast_space", verbose) table concurrently
			"t";

reindex system;

lock table		"t"
	in		access exclusive mode
	nowait;

lock			"a",
			only "b",
			"c" *
	in		share row exclusive mode;
