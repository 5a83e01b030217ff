-- The ":" between a JSON key and its value is no operator: a whole
-- expression stands on either side of it, so an operator in the value
-- binds within the value, and one in the key within the key.
select			json_object ('a' : 'b' || 'c');

select			json_object ("k" : "x" || "y")
	from		"t";

select			json_object (
				"k" || '_id' : "x" = "y",
				"k" : "x",
				'n' : -"x"
			)
	from		"t";

select			json_object ('a' : 'b' || 'c' absent on null returning jsonb)
	from		"t";

select			json_object (
				'a' : "x"::text,
				'b' : "x"::text,
				'c' : "upper" ("k" || 'x'),
				'd' : case
					when	"x" > 0
					then	'pos'
					else	'neg'
				end,
				'e' : (
					select			"max" ("x")
						from		"t"
				)
			)
	from		"t";

select			json_object (
				'a' value 'b' || 'c',
				("k" || 'x') value "x" null on null with unique keys returning text
			)
	from		"t";

select			json_object ('some_long_key_name' : "some_long_column_name" || "another_long_column_name" || "yet_another_long_column_name")
	from		"t";

select			json_objectagg ("k" : "x" || "y"),
			json_objectagg (("k" || 'x') value "x" absent on null with unique keys returning jsonb)
	from		"t";

select			json_object (
				'a' : "x" format json,
				'b' : "x" || "y" format json
			)
	from		"t";

select			"a"["x" = "y" : "z"],
			"a"["x" || "y" : "z" || "w"],
			"a"[1 + 2 : 3]
	from		"t";
