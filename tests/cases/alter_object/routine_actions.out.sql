-- The actions come out in the order CREATE FUNCTION writes them, the SET
-- and RESET actions last in their own order.
alter function		"f" (int4)
	stable
	not leakproof
	called		on null input
	parallel	restricted
	rows		100
	set		"search_path"
		to	"app",
			"public"
	reset		"work_mem";

alter function		"f" (int4)
	leakproof
	returns null	on null input
	security	invoker
	cost		5;

alter function		"f" (int4)
	volatile
	stable
	support		"app"."f_support";

alter procedure		"p" ()
	security	definer
	set		"work_mem"
		to	'1MB'
	reset		all;

alter routine		"r" (text)
	parallel	safe;

alter function		"app"."f" (int4, text)
	leakproof
	rows		1;

-- RESTRICT is no action this layout knows: the actions stay in one line.
alter function		"f" (int4) immutable restrict;
