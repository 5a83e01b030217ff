comment on function	"f" (int4)
	is		'one argument';
comment on function	"public"."seg_cmp" (seg, seg)
	is		'two arguments';

comment on procedure	"p" ()
	is		'no arguments';

comment on aggregate	"max" (*)
	is		'star';

comment on routine	"r" (text)
	is		NULL;

comment on function	"g" (text)
	is		null;
