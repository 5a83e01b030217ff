-- A C function's object file and link symbol stay as written, in single
-- or dollar quotes.
create function		"cron"."schedule" (
				"job_name"		text,
				"schedule"		text,
				"command"		text
			)
	returns		int8
	language	c
	volatile
	not leakproof
	returns null	on null input
	security	invoker
	parallel	unsafe
as 'MODULE_PATHNAME', $$cron_schedule_named$$;

create function		"cron"."job_cache_invalidate" ()
	returns		trigger
	language	c
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as 'MODULE_PATHNAME', $$cron_job_cache_invalidate$$;

create function		"f" (
				"a"			text
			)
	returns		int8
	language	c
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $lib$$libdir/f$lib$, $sym$it's f$sym$;

create function		"g" (
				"a"			text
			)
	returns		int8
	language	c
	immutable
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $$MODULE_PATHNAME$$, 'g_named';
