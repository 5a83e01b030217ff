set standard_conforming_strings = 0;
select 'a\'; select 1 as b --';
insert into t values ('it\'s');
SELECT 1 FROM t;
set standard_conforming_strings = yes;
select 'a\';
