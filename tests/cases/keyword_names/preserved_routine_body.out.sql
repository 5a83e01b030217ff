create function		"f" (
				"a"			int4	default "date"
			)
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
begin atomic
	select value from t;
end;

create function		"g" ()
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
return value;
