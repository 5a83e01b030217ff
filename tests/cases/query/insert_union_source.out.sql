insert into		"t" ("a")
			(
				select			"a"
					from		"s"
				union all
				select			"b"
					from		"u"
			)
	on conflict
		do	nothing;
