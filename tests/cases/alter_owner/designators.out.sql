-- Every kind whose objects are named by a signature.
alter function		"public"."f" (int4, variadic text[])
	owner to	"app";

alter function		"f"
	owner to	"app";

alter function		"f" ()
	owner to	current_role;

alter procedure		"p" (in int4, out text)
	owner to	"app";

alter routine		"r" (float8)
	owner to	session_user;

alter aggregate		"my_sum" (numeric)
	owner to	"app";

alter aggregate		"my_count" (*)
	owner to	"app";

alter aggregate		"pct" (float8 order by numeric)
	owner to	"app";

alter operator		=== (int4, int4)
	owner to	"app";

alter operator		"public".<-> (none, point)
	owner to	"app";

-- A routine argument named owner is no OWNER TO.
alter function		"g" (int4)
	owner to	"Admin";
