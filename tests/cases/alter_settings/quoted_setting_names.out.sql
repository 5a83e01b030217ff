-- A quoted setting name keeps its case: the settings of a routine, a role
-- and a database store a custom parameter's name as written, and RESET
-- finds it there as written. A plain name is folded to lower case.
set			"MyApp"."Flag" to 'on';

set local		"MyApp"."Flag" to 'on';

set session		"myapp"."Flag" to 'on';

reset			"MyApp"."flag";

alter system
	set		"MyApp"."Flag"
		to	1;

alter system
	reset		"MyApp"."Flag";

alter role		"r"
	set		"MyApp"."Flag"
		to	'x';

alter role		"r" in database "d"
	reset		"MyApp"."Flag";

alter database		"d"
	set		"MyApp"."Flag"
		from current;

alter user		"u"
	reset		"myapp"."flag";

alter function		"f" (int4)
	stable
	set		"MyApp"."Flag"
		to	'on';

alter procedure		"p" ()
	reset		"MyApp"."Flag";

create function		"g" ()
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
	set		"MyApp"."Flag"
		to	'on'
	set		"myapp"."other"
		from current
as $function$
select			1
$function$;

create procedure	"q" ()
	language	sql
	security	invoker
	set		"MyApp"."Flag"
		to	'on'
begin atomic
	select			1;
end;
