-- A bracket around the operand of a prefix operator goes when it adds
-- nothing, and the bare operand is read the same way: one run gives the
-- final form, whatever the operator.
select			~|/null is not null,
			~|/null,
			@-true,
			~-current_date,
			!-array[1];

select			(
				"a"
			+	~|/case
					when	"b"
					then	1
				end
			),
			operator("pg_catalog".-) "x",
			~|/not "b"
	from		"t";
