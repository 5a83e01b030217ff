insert into		"t" ("a")
	values		(1)
	on conflict
		do	nothing;

insert into		"t" ("a")
	values		(1)
	on conflict	("a")
		do	nothing;

insert into		"t" ("a")
	values		(1)
	on conflict	on constraint "t_pkey"
		do	nothing;
