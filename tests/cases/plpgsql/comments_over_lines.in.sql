-- A header over several lines, as a documented function opens.
DO $$ BEGIN
/*
 * header
 */
PERFORM 1;
END $$;

CREATE FUNCTION part.check_length(p_name text, p_suffix text DEFAULT NULL)
    RETURNS text
    LANGUAGE plpgsql IMMUTABLE
    AS $$
DECLARE
    v_name      text; /* over
                       lines */ v_limit int := 63;
    /* before a declaration,
       its lines as written */
    v_cut       int;
BEGIN
/*
 * Cut the name to the limit.
	 * A TAB, and blanks at the end of this line:   
 */

IF p_suffix IS NULL THEN
    v_name := /* inside
                 an expression */ p_name;
ELSE
    SELECT p_name,
           /* inside the embedded query,
              on lines of its own */
           length(p_suffix)
    INTO v_name, v_cut;
END IF;
  /* nested /* inner
  */ still the outer one
*/
RETURN v_name; /* after the last
statement */
END
$$;
