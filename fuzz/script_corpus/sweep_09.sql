select x from t where exists (select 1 from u where u.a = t.a and u.b in (select b from v));
