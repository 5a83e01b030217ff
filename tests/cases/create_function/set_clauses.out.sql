-- Every SET form a routine takes: TIME ZONE written as the phrase it is,
-- the zone after it; FROM CURRENT, TO DEFAULT and a list of values.
create or replace function
			"f" ()
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
	set		time zone 'UTC'
as $function$
select			1
$function$;

create function		"f" ()
	returns		int4
	language	sql
	stable
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
	set		time zone local
	set		time zone default
return 1;

create function		"f" ()
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
	set		time zone "local"
	set		time zone "europe_rome"
	set		time zone -7.5
return 1;

create function		"f" ()
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
	set		time zone interval '+02:00' hour to minute
	set		time zone interval(3) '-01:00'
return 1;

create procedure	"p" ()
	language	sql
	security	invoker
	set		"search_path"
		from current
	set		"work_mem"
		to	default
	set		"search_path"
		to	"$user",
			"public",
			'x y'
as $procedure$
select			1
$procedure$;
