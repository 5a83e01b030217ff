create function add_one(a int)  
returns int
language sql
begin atomic
  -- inside the body
  select a + 1;
end;

select			"a",
			"b"
	from		"t";
