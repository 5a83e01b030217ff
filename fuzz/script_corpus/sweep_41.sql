with recursive r as (select 1 as n union all select n + 1 from r where n < 10) search depth first by n set ord select * from r;
