-- A keyword standing as a name (an alias, a type, a constraint) is a name
-- to the words after it: BY opens no ORDER BY list, AS no alias there.
update			"t" "by"
	set		"x" = 1;

update			"t" by
	set		"x" = 1
	where		"by"."x" > 0;

delete from		"t" by
	using		"u"
	where		true;

select			"x" by
	from		"t";

select			"x" "as",
			"y" "by"
	from		"t"
	order by	"by";

select			*
	from		"t"
	join		lateral (
				select			1
			) "by"
		on	true;

select			*
	from		"t" by
	left join	"u"
		on	true;

select			"count" (*) over by
	from		"t"
	window		by as (
				partition by	"by"
				order by	"by"
			);

select			*
	from		rows from ("f" (1) as (by int));

select			"x"::by,
			"y"::by
	from		"t";

insert into		"t"
	values		(1)
	on conflict	on constraint by
		do	nothing;

merge into		"t" "by"
	using		"s"
		on	"by"."a" = "s"."a"
	when		matched
		then	update
				set	"by" = "s"."by";

create index		"by"
	on		"t" ("c")
	where		"by" > 0;

create aggregate	"a" ("by" int4) (
				sfunc = "f",
				stype = int4
			);

drop function		"f" (int4);
