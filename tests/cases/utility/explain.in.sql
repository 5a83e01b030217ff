EXPLAIN (FORMAT JSON, ANALYZE, COSTS OFF, BUFFERS) SELECT 1;
explain (Verbose true, Format Yaml, Settings, generic_plan) select 1;
EXPLAIN ANALYSE VERBOSE SELECT 1;
EXPLAIN(analyse,timing off,summary)SELECT 1
