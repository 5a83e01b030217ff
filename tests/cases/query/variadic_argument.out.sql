-- VARIADIC marks the argument after it, bracketed or not; it names no
-- function.
select			"format" (
				'%s',
				variadic array['a']
			);

select			"concat_ws" (
				',',
				variadic "string_to_array" (
					"s",
					','
				)
			),
			"f" (
				1,
				variadic "a" || "b"
			)
	from		"t";

select			"f" (
				variadic "a"	=> array[
							1,
							2
						]
			);
