create table t of mytype;
create table t of public.mytype (a not null, b with options default 1, primary key (a)) with (fillfactor = 70);
create table if not exists t of mytype tablespace ts;
