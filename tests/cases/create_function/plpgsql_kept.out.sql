-- A PL/pgSQL body stays as written (trimmed, its final ";" after END
-- dropped), with a warning.
create function		"bump" (
				"x"			int4
			)
	returns		int4
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
begin
	return "x" + 1;
end
$function$;
