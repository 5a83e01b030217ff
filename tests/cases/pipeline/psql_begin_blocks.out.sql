create function		"f" (
				"begin"			int4
			)
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
return ("begin");

create function begin() returns int language sql return 1;
select 1/0;
