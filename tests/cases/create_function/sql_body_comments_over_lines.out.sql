-- Comments over several lines in the statements of SQL bodies.
create function		"part"."check_type" (
				"p_table"		text,
				"p_column"		text
			)
	returns		text
	language	sql
	stable
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
/*
 * Return the kind of a column:
 *   time or id
 */
select			case
				when	"typname" in (
						'timestamptz',
						'date'
					)
				then	'time' /* a
   date */
				else	'id'
			end
	from		"pg_catalog"."pg_type"
	where		"typname" = "p_column"
$function$;

create function		"one" ()
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
begin atomic
	/* kept where
       the body has it */
	select			1;
end;

-- A comment that would trail a line comment the inner body keeps: the body
-- is kept as written, as the comment's last line would end up as code.
create function		"outer_one" ()
	returns		void
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
CREATE FUNCTION inner_one() RETURNS int LANGUAGE sql BEGIN /* over
lines */ ATOMIC -- kept in the body
SELECT 1; END;
$function$;
