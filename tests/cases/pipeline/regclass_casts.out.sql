select			'"myschema"."mytable"'::regclass,
			'"Foo"."bar"'::regclass,
			'my table'::regclass,
			'a.'::regclass;
