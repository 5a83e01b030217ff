-- Cursor declarations line up with the other declarations; their queries
-- follow on the lines below. The argument types are read whole: float(24)
-- is float4.
create function		"cursors" (
				"p"			text
			)
	returns		int4
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
declare
	"c"			cursor for
					select			"a",
								"b"
						from		"t"
						where		"x" = 1;
	"c2"			no scroll cursor ("a" float4, "b" varchar(10), "k" float8) for
					select			"a",
								"b",
								"k";
	"key"			refcursor;
	"a"			int4;
	"b"			int4;
	"cur"			refcursor;
begin
	open "c";
	open "c2" (1.5, 'x', 2);
	open "c2" (1.5, "b" := "p", "k" := "a" + 1);
	open "key" for
		select			1
			from		"t";
	open "cur" scroll for
		select			"a"
			from		"t"
			where		"b" = "p";
	fetch next from		"cur"
		into		"a",
				"b";
	fetch			"cur"
		into		"a";
	fetch relative -2 from	"cur"
		into		"a";
	move forward 2 in "cur";
	move "key";
	close "cur";
	close "key";
	return "a";
end
$function$;

-- The worked examples.
do $$
declare
	"cur"			refcursor;
	"c"			cursor ("x" int4, "b" int4) for
					select			"x",
								"b";
	"a"			int4;
	"b"			int4;
begin
	fetch next from		"cur"
		into		"a",
				"b";
	close "cur";
	open "c" (1, "b" := 2);
end
$$;

-- A cursor declared with IS keeps its words.
do $$
declare
	"c" CURSOR IS SELECT 1 FOR UPDATE;
begin
	null;
end
$$;

-- OPEN ... FOR EXECUTE takes the dynamic clauses of EXECUTE; a cursor loop
-- over a bound cursor reads its arguments on the header line.
do $$
declare
	"cur"			refcursor;
	"c"			cursor ("k" int4) for
					select			"k";
	"r"			record;
begin
	open "cur" for execute 'select * from t where a = $1' using 5;
	open "cur" scroll for execute	"format" (
					'select * from %I',
					't'
				)
		using		1,
				2;
	for "r" in "c" (7)
	loop
		raise notice		'%',
					"r";
	end loop;
end
$$;
