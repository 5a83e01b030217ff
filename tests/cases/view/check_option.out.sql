create view		"v"
	as		(
				select			"a"
					from		"t"
			)
	with		cascaded check option;

create view		"v"
	as		(
				select			"a"
					from		"t"
			)
	with		local check option;

create view		"v"
	as		(
				select			"a"
					from		"t"
			)
	with		check option;

-- Words of a trailer inside a quoted name, a string or a comment belong to
-- the query: no trailer is found there, none is lost.
create view		"v"
	as		(
				select			1 "a with check option"
			);

create view		"v"
	as		(
				select			'with local check option' "a"
			);

create view		"v"
	as		(
				select			1 "a" /* with cascaded check option */
			);

create view		"v"
	as		(
				select			1 "with check option"
			)
	with		check option;
