select			1; -- one

select			2; -- inside two
-- after two
-- attached to two

-- before three
-- before three, after an empty line
select			3, -- inside three
			4;

-- before four: no empty line follows
select			4; -- inside four
