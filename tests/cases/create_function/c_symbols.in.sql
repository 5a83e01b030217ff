-- A C function's object file and link symbol stay as written, in single
-- or dollar quotes.
CREATE FUNCTION cron.schedule(job_name text, schedule text, command text) RETURNS bigint LANGUAGE C STRICT AS 'MODULE_PATHNAME', $$cron_schedule_named$$;
CREATE FUNCTION cron.job_cache_invalidate() RETURNS trigger LANGUAGE C AS 'MODULE_PATHNAME', $$cron_job_cache_invalidate$$;
CREATE FUNCTION f(a text) RETURNS bigint LANGUAGE c AS $lib$$libdir/f$lib$, $sym$it's f$sym$;
CREATE FUNCTION g(a text) RETURNS bigint AS $$MODULE_PATHNAME$$, 'g_named' LANGUAGE c IMMUTABLE;
