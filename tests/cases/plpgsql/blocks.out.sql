create function		"f" (
				"a"			int4
			)
	returns		int4
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
#variable_conflict use_column
declare
	"total"			int4 := 0;
	"count"			int4;
begin
	<<inner>>
	declare
		"x"			int4 := "a"::int4;
	begin
		"total" := "total" + "x"; -- add
	exception
		when division_by_zero or sqlstate '22012' then
			return 0;
		when others then
			null;
	end inner;
	if "total" > 10 then
		"total" := case
			when	"a" > 1
			then	1
			else	2
		end;
	elsif "total" < 0 then
		return -1;
	end if;
	loop
		exit when "total" > 100;
		"total" := "total" * 2;
	end loop;
	return "total";
end
$function$;

-- A body of BEGIN END alone, with and without its final semicolon.
do $$
begin
end
$$;

do $$
begin
end
$$;

-- The outer label goes on a line of its own; END repeats it.
do $$
<<"main">>
begin
	null;
end "main"
$$;

-- A DECLARE with no declarations disappears; a keyword PostgreSQL does not
-- reserve names a variable.
do $$
begin
	declare
		"value"			text := 'v';
	begin
		null;
	end;
end
$$;

-- EXCEPTION splits a body only when WHEN follows it; handlers may be empty
-- of statements, and a CASE expression's END does not end the statement.
create procedure	"p" (
				"n"			int4
			)
	language	plpgsql
	security	invoker
as $procedure$
begin
	"n" := case
		when	"n" > 0
		then	"n"
	end;
	commit;
exception
	when unique_violation then
	when division_by_zero or sqlstate '22012' then
		rollback;
end
$procedure$;
