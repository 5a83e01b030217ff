insert into t (a) values (1)
on conflict (a) where a > 0
do update set b = excluded.b, c = t.c + 1
where td.  isnull and t.e < 5
returning a, b;
