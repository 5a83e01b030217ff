create function		"f" ()
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
return 1;

create procedure	"p" ()
	language	sql
	security	invoker
begin atomic
	select			1;
end;
