comment on function	"f" (int4)
	is		'one argument';
comment on function	"public"."seg_cmp" (seg, seg)
	is		'two arguments';

comment on procedure	"p" ()
	is		'no arguments';

comment on aggregate	"max" (*)
	is		'star';

comment on routine	"r" (text)
	is		null;

comment on function	"f" (int4, out text, variadic int4[])
	is		'arguments with modes and names';
comment on function	"f" (out float8, varchar(20))
	is		'mode after the name';

comment on aggregate	"count" (*)
	is		'star';
comment on aggregate	"percentile" (float8 order by anyelement)
	is		'ordered set';
comment on aggregate	"rank_of" (order by text)
	is		'ordered arguments only';

COMMENT ON FUNCTION f(SETOF int) IS 'kept as written';
comment on function	"g" (text)
	is		null;
