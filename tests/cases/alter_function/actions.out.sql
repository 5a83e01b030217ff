-- Several actions come out one per line in the order CREATE FUNCTION
-- writes them, SET and RESET last in their own order.
alter function		"f" (int4)
	immutable
	returns null	on null input
	security	definer
	cost		10
	set		"search_path"
		from current;

alter function		"app"."g" (text, out int4)
	volatile
	stable
	called		on null input
	cost		1
	reset		all;

alter procedure		"p" (int4)
	security	invoker
	set		"work_mem"
		to	'64MB';

alter routine		"r" ()
	not leakproof
	parallel	safe
	rows		5
	support		"app"."est";

-- Not routine actions: the general ALTER layout writes them.
alter function		"f" (int4)
	rename to	"g";

alter function		"f" (int4)
	depends on extension
			"ext";
