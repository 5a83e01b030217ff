CREATE CAST (int4 AS text) WITH FUNCTION f(int4);

DROP CAST IF EXISTS (int4 AS text);

DROP CAST (int4 AS text);

comment on cast		(int4 as text)
	is		'CAST(x AS int)';

ALTER EXTENSION e ADD CAST (int4 AS text);

ALTER EXTENSION e DROP CAST (int4 AS text);

select			'CAST(x AS integer)',
			"cast"
	from		"t";
