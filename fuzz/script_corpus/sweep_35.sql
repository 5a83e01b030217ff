select * from only t;
