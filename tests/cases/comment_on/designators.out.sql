comment on cast		(int4 AS text)
	is		'cast';

comment on operator	+ (int4, int4)
	is		'plus';

comment on transform	FOR hstore LANGUAGE plpython3u
	is		'transform';

comment on operator	-(NONE, int4)
	is		'prefix minus';
