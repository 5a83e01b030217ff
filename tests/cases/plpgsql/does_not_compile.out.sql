-- A body that PL/pgSQL does not compile is kept byte for byte, whatever
-- statement of it the parser rejects: Go template placeholders in a
-- migration, or any other text that is no PL/pgSQL.
do $$ BEGIN ALTER TABLE {{ index .Options "Namespace" }}.t ADD COLUMN x int; END $$;

do $$
BEGIN
    INSERT INTO {{ .Ns }}.t (a) SELECT a FROM u;
END
$$;

do $$ DECLARE v int; BEGIN IF {{ .Enabled }} THEN v := 1; END IF; END $$;

do $$ DECLARE v int; BEGIN v := {{ .Default }};   PERFORM 1; END $$;

create function		"rows_of" (
				"n"			int4
			)
	returns		setof t
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
BEGIN
    RETURN QUERY SELECT * FROM {{ .Ns }}.t WHERE id = n;
END
$function$;

create function		"o" ()
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$BEGIN INSERT INTO select INTO b;END$function$;

create function		"o" ()
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$DECLARE]BEGIN FOR i IN 1 .&LOOP END LOOP;END$function$;

-- A body is compiled with its routine's header: names the header declares
-- are known, so a body that assigns to a parameter is laid out.
create function		"bump" (
				"n"			int4,
				out "m"			int4
			)
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
begin
	"m" := "n" + 1;
	"n" := 0;
end
$function$;

create function		"next_ids" (
				"n"			int4
			)
	returns		setof int4
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
begin
	return next "n";
	return query (
		select			"n" + 1
	);
end
$function$;

-- The same holds for a routine a body creates.
do $$
begin
	create function		"inner_bump" (
					"n"			int4
				)
		returns		int4
		language	plpgsql
		volatile
		not leakproof
		called		on null input
		security	invoker
		parallel	unsafe
	as $b$
begin
	"n" := "n" + 1;
	return "n";
end
$b$;
	create function		"inner_kept" ()
		returns		void
		language	plpgsql
		volatile
		not leakproof
		called		on null input
		security	invoker
		parallel	unsafe
	as $b$ BEGIN DROP TABLE {{ .T }}; END $b$;
end
$$;
