select * from generate_series(1, 10) as g (n) where n % 2 = 0;
