comment on cast		(int4 as text)
	is		'cast';

comment on operator	+ (int4, int4)
	is		'plus';

comment on transform	for hstore language plpython3u
	is		'transform';

comment on operator	- (none, int4)
	is		'prefix minus';
comment on operator	= (int4, int4)
	is		'equals';
comment on operator	|| (text, text)
	is		'concatenation';

comment on cast		(int8 as text)
	is		'x';
comment on cast		(float8 as "MyType")
	is		'to a type of ours';

comment on transform	for "MyType" language "PlPython"
	is		'quoted language';
comment on transform	for hstore language plpython3u
	is		'bare language';

comment on operator	"myschema".= (int4, int4)
	is		'qualified';
