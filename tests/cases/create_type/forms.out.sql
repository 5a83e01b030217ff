-- The five forms
create type		"box";

create type		"box" (
				input = "my_box_in",
				output = "my_box_out",
				internallength = 16
			);

create type		"inventory_item"
	as		(
				"name"			text,
				"supplier_id"		int4,
				"price"			numeric
			);

create type		"mood"
	as		enum (
				'sad',
				'ok',
				'happy'
			);

create type		"floatrange"
	as		range (
				subtype = float8,
				subtype_diff = "float8mi"
			);

-- a qualified name is quoted part by part, folded where it was not quoted
create type		"sales"."Order_State"
	as		enum (
				'new', /* between */
				'paid'
			);
