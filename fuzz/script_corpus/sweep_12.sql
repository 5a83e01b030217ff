values (1, 'a'), (2, 'b') order by 1 limit 1;
