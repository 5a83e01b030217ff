-- RAISE with a level, a condition, a format string and its arguments, and
-- the USING options: one option that fits stays on the line, two or more
-- (or arguments) take the aligned layout.
create function		"report" (
				"v"			int4
			)
	returns		void
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
begin
	raise warning 'x';
	raise division_by_zero;
	raise sqlstate '22012' using message = 'x';
	raise notice using message = 'x';
	raise
		using		errcode = 'unique_violation',
				message = 'dup: ' || "v";
	raise exception 'bad' using hint = 'check';
	raise exception		'bad'
		using		hint = 'check',
				detail = 'd';
	raise notice		'value: %',
				"v";
	raise			'a % and %',
				"v",
				"v" + 1
		using		hint = $h$see the log$h$;
	raise info E'tab\there';
	raise debug		'in %',
				(
					select			"count" (*)
						from		"pg_class" "c"
						join		"pg_namespace" "n"
							using	("oid")
				);
exception
	when others then
		raise;
end
$function$;

-- A value too long for one line goes to the block, each option at the
-- value column.
do $$
declare
	"payload_identifier"	text;
begin
	raise exception
		using		message = case
					when	"payload_identifier" is null
					then	'missing payload'
					else	'bad payload ' || "payload_identifier"
				end;
end
$$;

-- ASSERT with and without a message.
do $$
declare
	"n"			int4 := 1;
begin
	assert "n" > 0;
	assert "n" = 1, 'n is ' || "n";
	assert "n" > 0
		and	"n" < 10, 'out of range';
end
$$;

-- ASSERT with a condition over several lines, and its message after it.
do $$
begin
	assert (
			select			"count" (*)
				from		"accounts"
				where		"balance" < 0
					and	"status" = 'open'
		) = 0
		and	"current_setting" ('app.mode') = 'strict', 'negative balances found in open accounts';
	assert "some_long_function_name" ("first_argument") > "another_function" (
		"second_argument",
		"third_argument"
	);
end
$$;
