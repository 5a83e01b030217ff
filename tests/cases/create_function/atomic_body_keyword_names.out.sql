-- A BEGIN ATOMIC body ends at the END that stands where a statement would
-- begin: a CASE or END written as a name, after a dot or as a column
-- label, opens and closes nothing.
create function		"pick" (
				"x"			t
			)
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
begin atomic
	select			"x"."case",
				("x")."end"
		from		"t";
	select			3 as end,
				4 as case;
	select			case
					when	"x"."begin"
					then	1
				end end;
	select			("x")."begin" "atomic";
end;

create procedure	"keep" (
				"x"			t
			)
	language	sql
	security	invoker
begin atomic
	insert into		"t" ("a")
		values		(1)
		returning	"a" as end;
	update			"t"
		set		"a" = 1
		where		"t"."end";
end;

select			5;
