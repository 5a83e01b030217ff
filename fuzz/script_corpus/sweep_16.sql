insert into t (a, b) values (default, 1) returning *;
