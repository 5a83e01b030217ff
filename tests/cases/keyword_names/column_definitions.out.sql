-- A column's name in a column list or a list of column definitions is a
-- name whatever it spells: no VALUES list opens there, and no BETWEEN.
select			*
	from		"t" values ("values");

select			*
	from		"f" () "x" (
				values int4,
				"b" int4
			);

select			*
	from		rows from ("f" (1) as (values int));

select			*
	from		(
				values			(1),
							(2)
			) "v" ("values");

select			*
	from		xmltable ('/' passing "x" columns "between" int4 path 'a', path text);

select			*
	from		json_table ("j", '$' columns ("between" int4 path '$.a', "exists" int4 exists));

select			*
	from		json_table ("j", '$' columns ("by" int4 path '$.a'));
