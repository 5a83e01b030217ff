create function f(begin int) returns int language sql return (begin);
create function begin() returns int language sql return 1;
select 1/0;
