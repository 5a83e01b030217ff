create function add_one(a int) -- header
returns int
language sql
begin atomic
  -- inside the body
  select a + 1; /* after the query */
end;
