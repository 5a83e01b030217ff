-- WITH DATA is written when the statement leaves it out.
create materialized view
			"mv"
	as		(
				select			1
			)
	with		data;

create materialized view
			"mv"
	as		(
				select			1
			)
	with		data;

create materialized view
			"mv"
	as		(
				select			1
			)
	with		no data;

create materialized view if not exists
			"s"."mv" (
				"a",
				"b"
			)
	using		"heap"
	with		("fillfactor" = 70)
	tablespace	"ts"
	as		(
				select			1,
							2
			)
	with		no data;

-- Words of a trailer inside a quoted name or a string belong to the query.
create materialized view
			"mv"
	as		(
				select			1 "x with no data"
			)
	with		data;

create materialized view
			"mv"
	as		(
				select			'with no data' "x"
			)
	with		data;
