-- kept as written: forms the formatter does not read
refresh  materialized view v with  bogus;

refresh materialized  view;
