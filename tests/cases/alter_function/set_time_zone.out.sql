-- SET TIME ZONE and RESET TIME ZONE among the actions, in input order
-- after the other actions.
alter function		"f" ()
	stable
	cost		5
	set		time zone 'UTC'
	reset		time zone;

alter function		"f" (int4)
	security	definer
	set		time zone interval '+02:00' hour to minute;

alter function		"f" (int4)
	set		time zone interval '+02' hour;

alter function		"f" (text)
	set		time zone interval(3) '+02:00';

alter procedure		"p" ()
	set		time zone local
	set		time zone "local"
	set		time zone "utc"
	set		time zone -7;

alter routine		"r" (int4)
	set		time zone default;
