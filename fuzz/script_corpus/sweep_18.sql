update t set (a, b) = (select a, b from u where u.id = t.id) where t.id in (1, 2, 3);
