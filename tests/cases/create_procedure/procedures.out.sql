-- A procedure states only SECURITY of the defaults.
create procedure	"app"."archive" (
				"older_than"		interval,
				inout "moved"		int4		default 0
			)
	language	sql
	security	invoker
as $procedure$
insert into		"app"."archive"
			(
				select			*
					from		"app"."items"
					where		"created" < (
								"now" ()
							-	"older_than"
							)
			);
delete from		"app"."items"
	where		"created" < (
				"now" ()
			-	"older_than"
			)
$procedure$;

create or replace procedure
			"strict_one" (
				"a"			int4
			)
	language	sql
	returns null	on null input
	security	definer
	set		"search_path"
		to	"app"
begin atomic
	insert into		"t"
		values		("a");
end;

create procedure	"in_plpgsql" ()
	language	plpgsql
	security	invoker
as $procedure$
begin
	commit;
end
$procedure$;
