-- A field named by a word PL/pgSQL reserves (end, to, in, not, null, when,
-- ...) stays bare after its record's ".": bare, PL/pgSQL reads NEW and
-- leaves the field to the SQL text; quoted, it would look the field up
-- itself, a body of another tree.
create function		"close_period" ()
	returns		trigger
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
declare
	"r"			record;
	"p"			"periods"%rowtype;
	"d"			interval := "new".end - "new".from;
begin
	"new".end := "now" ();
	"new".to := "new".in + 1;
	if "new".end < "now" ()
		and	not "new".not then
		raise notice		'ends % for %',
					"new".end,
					"new".when;
	end if;
	select			*
		into		"r"
		from		"periods"
		where		"periods"."id" = "new"."id";
	"p".declare := "r".null;
	perform			"r".end,
				"p".case;
	update			"periods"
		set		"closed" = "new".end
		where		"periods".to > "old".end;
	return "new";
end
$function$;

-- Written quoted, such a field stays quoted.
create function		"quoted_field" ()
	returns		trigger
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
begin
	"new"."end" := "now" ();
	return "new";
end
$function$;

-- A body that writes such a field both ways is kept as written.
create function		"both_ways" ()
	returns		trigger
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
BEGIN
  NEW.end := now();
  NEW."end" := NEW.end;
  RETURN NEW;
END $function$;
