-- Exception handlers: the conditions in lower case with a string literal
-- kept, each handler one TAB in and its statements two.
do $$
begin
	null;
exception
	when division_by_zero or sqlstate '22012' then
		return;
	when others then
		null;
end
$$;

-- Declarations line up at the value column: defaults, CONSTANT, record,
-- ALIAS FOR a positional parameter, and %TYPE with NOT NULL.
create function		"worked_declare" (
					int4
			)
	returns		int4
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
declare
	"total"			int4 := 0;
	"label"			constant text default 'x';
	"r"			record;
	"a"			alias for $1;
	"other_name"		"t"."col"%type not null := 1;
begin
	return "total";
end
$function$;

-- IF with ELSEIF written as elsif, and EXIT with a label and a condition.
do $$
<<"main">>
begin
	if true then
		null;
	elsif false then
		return;
	else
		exit "main" when true;
	end if;
end
$$;

-- A CASE statement with a selector: WHEN, THEN and ELSE in a TAB column.
do $$
begin
	case "x"
		when	1
		then	null;
		else	return;
	end case;
end
$$;

-- A labelled loop whose END LOOP names its label.
do $$
begin
	<<"lbl">>
	loop
		null;
	end loop "lbl";
end
$$;

-- An IF condition that is an AND chain puts each further operand on a line
-- of its own.
do $$
begin
	if "a" > 0
		and	"b" > 0 then
		null;
	end if;
end
$$;

-- PERFORM takes the select layout with its keyword cell widened.
do $$
begin
	perform			"x";
end
$$;
