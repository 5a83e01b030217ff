insert into t select * from u where u.x in (select x from v) on conflict do nothing;
