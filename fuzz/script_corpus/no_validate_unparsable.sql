select a from, a::int;
select (1;
select a like b escape c;
