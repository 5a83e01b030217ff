-- A body kept as written comes out byte for byte: all of its text between
-- the quotes, the white space around it and a final ";" included.
do $$ BEGIN PERFORM {{ x }}; END; $$;

do $$
    BEGIN
        PERFORM {{ x }};
    END;

$$;

do $$BEGIN PERFORM '{{ x }}' FROM {{ t }}; END;$$;

create function		"kept" ()
	returns		void
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $body$
  BEGIN DELETE {{ t }}; END;  $body$;

create procedure	"kept_too" ()
	language	plpgsql
	security	invoker
as $procedure$  BEGIN NULL END;  $procedure$;

-- A SQL body the parser rejects, likewise.
do language sql $$ select (1; $$;

create function		"kept_sql" ()
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
  select cast(x '
$function$;
