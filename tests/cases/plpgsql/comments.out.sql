-- Every comment of a body stays next to the code it followed.
create function		"f" (
				"a"			int4
			)
	returns		int4
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
-- before the block
declare
	"b"			int4 := 1; -- after a declaration
begin
	/* before a statement */
	"b" := "b" + "a";
	if "b" > 1 then -- after THEN
		return "b";
	end if;
	return 0; /* at the end */
exception
	-- before a handler
	when others then
		return -1;
end
$function$;

-- A comment over several lines inside the body.
do $$
begin
	/* first line
     second line */
	null;
end
$$;
