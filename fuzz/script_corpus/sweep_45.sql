select (x).* from (select row(1, 2) as x) s;
