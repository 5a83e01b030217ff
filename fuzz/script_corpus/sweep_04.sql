select * from (t1 join t2 using (id)) as j where j.id > 0;
