alter domain		"zip"
	drop not null;

alter domain		"app"."zip"
	set default	'00000';

alter domain		"zip"
	add not null;

alter domain		"zip"
	set not null;

alter domain		"zip"
	drop default;

-- a string that holds "value" is kept as written
alter domain		"doc"
	set default	'{"value": 1}';

alter domain		"total"
	set default	(
				1
			+	(2 * 3)
			);
