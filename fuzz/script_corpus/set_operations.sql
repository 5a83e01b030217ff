select a from t union all select a from u order by 1;

(select a from t) except (select a from u) limit 5;

select 1 union select 2 union select 3;

select 1 intersect distinct select 2;

select 1 except all select 2;

((select 1)) union (select 2);

(select 1 union select 2) order by 1;
