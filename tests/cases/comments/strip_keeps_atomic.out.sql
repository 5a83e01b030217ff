create function		"add_one" (
				"a"			int4
			)
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
begin atomic
	-- inside the body
	select			"a" + 1;
end;

select			"a",
			"b"
	from		"t";
