-- A header over several lines, as a documented function opens.
do $$
begin
	/*
 * header
 */
	perform			1;
end
$$;

create function		"part"."check_length" (
				"p_name"		text,
				"p_suffix"		text	default null
			)
	returns		text
	language	plpgsql
	immutable
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
declare
	"v_name"		text; /* over
                       lines */
	"v_limit"		int4 := 63;
	/* before a declaration,
       its lines as written */
	"v_cut"			int4;
begin
	/*
 * Cut the name to the limit.
	 * A TAB, and blanks at the end of this line:   
 */
	if "p_suffix" is null then
		"v_name" := "p_name"; /* inside
                 an expression */
	else
		select			"p_name",
					/* inside the embedded query,
              on lines of its own */
					"length" ("p_suffix")
			into		"v_name",
					"v_cut";
	end if;
	/* nested /* inner
  */ still the outer one
*/
	return "v_name"; /* after the last
statement */
end
$function$;
