create function add_one(a int) -- header
returns int
language sql
begin atomic
  -- inside the body
  select a + 1; /* after the query */
end;

-- A comment between BEGIN and ATOMIC does not cut the body at its ";".
create function two() returns int language sql
begin -- the body
atomic
  select 2;
end;
