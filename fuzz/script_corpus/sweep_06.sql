select * from rows from (generate_series(1, 3), unnest(array['a', 'b'])) with ordinality as t (a, b, n);
