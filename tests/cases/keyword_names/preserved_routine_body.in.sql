create function f(a int default date) returns int language sql
begin atomic
  select value from t;
end;
create function g() returns int language sql return value;
