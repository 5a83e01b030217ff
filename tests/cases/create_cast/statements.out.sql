create cast		(int8 as int4)
	with function	"int4" (int8)
	as		assignment;

create cast		(text as my_type)
	with inout
	as		implicit;

-- Without a context; the argument types of the function in their short
-- names.
create cast		(float8 as varchar(10))
	with function	"public"."to_label" (float8, int4, bool);

create cast		(isbn as ean13)
	without function
	as		assignment;

-- A function named without its argument types, and array types.
create cast		(text[] as "public"."tags")
	with function	"make_tags";
