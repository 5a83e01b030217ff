-- The equalities of ON name the joined table first at every bracket depth,
-- as the brackets that add nothing go: pg_dump writes conditions this way.
select			1
	from		"m"
	join		"z"
		on	"z"."a" = "m"."a"
		and	"z"."b" = "m"."b";

select			1
	from		"m"
	join		"z"
		on	"z"."a" = "m"."a"
		and	(
				"z"."b" = "m"."b"
			or	"z"."c" = "m"."c"
			);

select			1
	from		"m"
	left join	"z"
		on	"z"."a" = "m"."a";

select			1
	from		"m"
	join		"z"
		on	(
				"z"."a" = "m"."a"
			or	"m"."b" is null
			)
		and	"z"."c" = "m"."c";

-- A column in brackets that add nothing is a column: turned or not as it
-- will stand once they go.
select			1
	from		"m"
	left join	"z"
		on	"z"."a" = "m"."a";

select			1
	from		"m"
	join		"z"
		on	"z"."a" = "m"."a"
		and	"z"."b" = "m"."b";
