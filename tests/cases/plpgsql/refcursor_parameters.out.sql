-- OPEN, FETCH, MOVE and CLOSE take only a variable of type refcursor, and a
-- parameter declared so is one, named or by its position through ALIAS.
create or replace function
			"results_eq" (
					refcursor,
					refcursor,
					text
			)
	returns		text
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
declare
	"have"			alias for $1;
	"want"			alias for $2;
	"have_rec"		record;
	"want_rec"		record;
begin
	fetch			"have"
		into		"have_rec";
	fetch			"want"
		into		"want_rec";
	return "ok" (
		"have_rec" is not distinct from "want_rec",
		$3
	);
end
$function$;

create function		"get_test_id" (
				"_ret"			refcursor
			)
	returns		refcursor
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
begin
	open "_ret" for
		select			200;
	return "_ret";
end
$function$;

create procedure	"skip_first" (
				inout "c"		"pg_catalog"."refcursor",
				"n"			refcursor
			)
	language	plpgsql
	security	invoker
as $procedure$
begin
	move forward 1 in "c";
	close "n";
end
$procedure$;

-- A parameter of any other type is no cursor: such a body does not
-- compile, and is kept as written.
create function		"not_a_cursor" (
				"c"			text
			)
	returns		void
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
BEGIN
    CLOSE c;
END $function$;
