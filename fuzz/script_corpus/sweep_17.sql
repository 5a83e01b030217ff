insert into t as x (a) values (1) on conflict (a) where a > 0 do update set a = excluded.a + x.a where x.a < 10;
