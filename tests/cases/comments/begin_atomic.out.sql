create function		"add_one" (
				"a"			int4
			) -- header
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
begin atomic
	-- inside the body
	select			"a" + 1; /* after the query */
end;

-- A comment between BEGIN and ATOMIC does not cut the body at its ";".
create function		"two" ()
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
begin atomic -- the body
	select			2;
end;
