-- Several statements, each laid out; the last keeps its ";".
create function		"app"."touch" (
				"p_id"			int8
			)
	returns		void
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
update			"app"."items"
	set		"touched_at" = "now" ()
	where		"id" = "p_id";
insert into		"app"."log" ("item_id")
	values		("p_id")
$function$;

-- A body written as a string is decoded and dollar-quoted.
create function		"answer" ()
	returns		int4
	language	sql
	stable
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
select			42
$function$;

-- A body written with a tag of its own keeps it; one that holds
-- $function$ gets the next free tag.
create function		"tagged" ()
	returns		text
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $body$
select			'x'
$body$;

create function		"holds_tag" ()
	returns		text
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function_2$
select			'$function$'
$function_2$;

-- RETURN and BEGIN ATOMIC bodies.
create function		"twice" (
				"x"			int4
			)
	returns		int4
	language	sql
	immutable
	not leakproof
	called		on null input
	security	invoker
	parallel	safe
return "x" * 2;

create function		"pick" (
				"a"			int4,
				"b"			int4
			)
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
return case
	when	"a" > "b"
	then	"a"
	else	"b"
end;

create function		"counts" ()
	returns		int8
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
begin atomic
	-- both tables
	select			"count" (*)
		from		"a";
	select			"count" (*)
		from		"b"
		where		"b"."flag";
end;

-- The outer body keeps its own tag until the laid-out inner routine takes
-- it for its body.
create function		"outer_fn" ()
	returns		void
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function_2$
create function		"inner_fn" ()
	returns		int4
	language	sql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
select			1
$function$
$function_2$;
