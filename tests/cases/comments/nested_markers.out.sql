select			1 + 2 "a", /*/*/*/*/* five deep */*/*/*/*/
			3 "b"; /* /* /* with blanks */ */ */

select			1 + 2 "c", /*/*/**/*/*/
			3 * + - +4 "d",
			5 @-+ 6 "e",
			7 <> - + -8 "f";

create function		"f" ()
	returns		int4
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
begin
	return (
		1 /*/*/*/**/*/*/*/
	+	(2 * + - + - +3)
	);
end
$function$;
