\set lo 1
select a, b::int from :"schema".orders where b between :lo and :hi and c like :'pat' escape :'esc' order by a;
update :tbl set a = :'v', b = f(:n,:m) where id = any(:ids);
select '42':::"target_type", c:suffix from t;
select interval :'n' month, interval :'n' minute to second;
alter type :"e" add value 'new' before 'old';
select * from {{ ref('orders') }} where id > ${min_id};
select * from t where id = #{id} and name = :'name';
