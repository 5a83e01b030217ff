-- Statement names always in double quotes, types in their short forms.
prepare			"q" (int4, text)
	as
			select			1;

prepare			"byname" (bool, float8, varchar(10), int4[])
	as
			select			"a",
						"b"
				from		"t"
				where		"a" = $1
					and	"b" > $2;

prepare			"ins"
	as
			insert into		"t" (
							"a",
							"b"
						)
				values		(
							$1,
							$2
						)
				returning	*;

prepare			"upd"
	as
			update			"t"
				set		"a" = 1
				where		"b" = $1;

-- The inner statement is laid out already: it is taken as it stands.
prepare			"s"
	as
			select			"a"
				from		"t";

execute			"q";

execute			"byname" (
				true,
				1.5,
				'x',
				array[
					1,
					2
				]
			);

deallocate prepare	"q";

deallocate		"q";

deallocate		all;

deallocate prepare	all;

-- quoted, all is a statement's name
deallocate		"all";

commit prepared		'tx-17';

rollback prepared	'tx-17';

prepare transaction	'tx-17';
