-- xid = int4 exists and int4 = xid does not: an equality in ON with a side
-- that may be a system column of type xid keeps the order it was written in.
select			*
	from		"a"
	join		"b"
		on	"a"."xmin" = "b"."n";

select			*
	from		"a"
	join		"b"
		on	"b"."n" = "a"."xmin";

select			*
	from		"a"
	join		"b"
		on	"a"."xmin" = "b"."n";

select			*
	from		"a"
	join		"b"
		on	"a"."xmax" = "b"."x";

select			*
	from		"a"
	join		"b"
		on	"a"."xmin" = "b"."xmin";

select			*
	from		"a"
	join		"b"
		on	"b"."n" = "a"."x"
		and	(
				"a"."xmax" = "b"."n"
			or	"b"."x" = "a"."x"
			);

-- cid has "=" only with cid; ordinary columns turn as before.
select			*
	from		"a"
	join		"b"
		on	"b"."cmin" = "a"."cmin";

select			*
	from		"a"
	join		"b"
		on	"b"."n" = "a"."x";
