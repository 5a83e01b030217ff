explain (analyze, costs off, buffers, format json)
select			1;

explain (verbose true, settings, generic_plan, format yaml)
select			1;

explain analyze verbose
select			1;

explain (analyze, timing off, summary)
select			1;
