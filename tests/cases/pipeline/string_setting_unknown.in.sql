select set_config('standard_conforming_strings', 'off', false);
SELECT 1 FROM t;
select 'a\';
SELECT 2;
