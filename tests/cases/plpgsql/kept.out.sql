-- Bodies the engine does not lay out are kept as written.
create function		"empty" ()
	returns		void
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$ $function$;

create function		"bare" ()
	returns		void
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$ NULL; $function$;

create function		"one_word" ()
	returns		void
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$ BEGIN $function$;

-- No ";" after the last statement.
do $$ BEGIN NULL END $$;

-- An empty statement.
do $$ BEGIN ; END $$;

-- Two semicolons after END.
do $$ BEGIN NULL; END;; $$;

-- A directive before a label.
do $$
#option dump
<<b>> BEGIN NULL; END b
$$;

-- A number after END is no label.
do $$ BEGIN NULL; END 1 $$;

-- A handler condition that is a number.
do $$ BEGIN NULL; EXCEPTION WHEN 1 THEN NULL; END $$;

-- A RAISE option given with := keeps the whole body.
do $$ BEGIN   RAISE NOTICE 'x' USING HINT := 'y';   END $$;

-- A query the statement formatter cannot read (no query PL/pgSQL reads
-- either) keeps the body: its kept text indented into the body would move
-- again on every run.
create function		"broken" ()
	returns		void
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
BEGIN
  DELETE mfor order_cache
      WHERE order_id = 1;
END;
$function$;

-- An SQLSTATE code continued on the next line is one constant to
-- PostgreSQL; written on one line it would be two.
do $$
begin
	raise sqlstate '22'
'012';
end
$$;
