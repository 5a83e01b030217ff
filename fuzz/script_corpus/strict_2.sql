values (1,jjjjjj-jjjj*j 'a'), (2, 'b') order by 1 limit 1;
