select 1;
-- the comment below is never closed
select 2 /* x
select 3;
select 4;