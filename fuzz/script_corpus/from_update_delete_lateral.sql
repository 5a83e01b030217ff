delete from t using u, v where t.k = u.k;

update t set a = u.a from u join v on v.k = u.k where t.k = u.k;

select * from a join lateral (select b.y from b where b.x = a.x) s on true;

select * from a cross join lateral f(a.x) g;
