-- options in their canonical order, a bare option by its name
create type		"citext" (
				input = "citextin",
				output = "citextout",
				receive = "citextrecv",
				send = "citextsend",
				internallength = variable,
				passedbyvalue,
				storage = extended,
				category = 'S',
				preferred = false,
				collatable = true
			);

create type		"ean13" (
				input = "ean13_in",
				output = "ean13_out",
				like = "pg_catalog"."int8"
			);

create type		"vec" (
				input = "vec_in",
				output = "vec_out",
				internallength = -1,
				alignment = double,
				element = float4,
				delimiter = ','
			);

create type		"one_option" (input = "one_in");
