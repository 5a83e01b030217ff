select			"a",
			"b" -- stays
	from		"t";

declare c cursor for select a, 'x
y' from t;
