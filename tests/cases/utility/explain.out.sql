explain (analyze, costs off, buffers, format json)
SELECT 1;

explain (verbose true, settings, generic_plan, format yaml)
select 1;

explain analyze verbose
SELECT 1;

explain (analyze, timing off, summary)
SELECT 1;
