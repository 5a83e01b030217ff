-- A function, procedure or routine named without its argument list (the
-- name is unique) keeps the name alone: "()" would name another overload.
comment on function	"cron"."schedule"
	is		'Schedule a job';

comment on function	"f"
	is		null;

comment on procedure	"App"."Run"
	is		'quoted parts';

comment on routine	"left"
	is		$$a keyword that may name a function$$;

comment on function	"f"
	is		'a bracket (in the value) is no argument list';
comment on function	"db"."s"."f"
	is		E'three parts, it''s';

-- An aggregate is always named with its arguments.
comment on aggregate	"my_sum" (int4)
	is		'x';
