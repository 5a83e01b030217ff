select * from t, lateral (select * from u where u.t_id = t.id) s;
