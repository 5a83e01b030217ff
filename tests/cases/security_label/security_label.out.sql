security label on table	"accounts"
	is		'secret';

security label for selinux on function
			"f" (int4)
	is		null;

security label for 'sel' on materialized view
			"mv"
	is		'x';

security label on column
			"public"."t"."c"
	is		$$x$$;

security label on aggregate
			"agg" (*)
	is		'x';

security label on function
			"f" (float8, out int4)
	is		'x';

security label on procedural language
			"plpgsql"
	is		'x';

security label on schema
			"Sales"
	is		'x';

-- A type named by a keyword keeps naming that type
security label on type	int4
	is		'x';

security label on domain
			"d"
	is		'x';

-- A large object is kept as written
SECURITY LABEL ON LARGE OBJECT 1234 IS 'x';
