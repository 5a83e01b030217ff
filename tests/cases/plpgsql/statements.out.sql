-- A trigger function: DECLARE, IF / ELSIF / ELSE, embedded statements and
-- RETURN NEW.
create or replace function
			"audit_orders" ()
	returns		trigger
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
declare
	"changed"		bool := false;
begin
	if "tg_op" = 'INSERT' then
		insert into		"audit_log" (
						"table_name",
						"action",
						"row_id"
					)
			values		(
						"tg_table_name",
						'insert',
						"new"."id"
					);
	elsif "tg_op" = 'UPDATE'
		and	"new"."status" <> "old"."status" then
		"changed" := true;
		update			"orders_history"
			set		"closed_at" = "now" ()
			where		"order_id" = "old"."id"
				and	"closed_at" is null;
	else
		delete from		"order_cache"
			where		"order_id" = "old"."id";
	end if;
	perform			"pg_notify" (
					'orders',
					"new"."id"::text
				);
	return "new";
end
$function$;

-- CASE with and without a selector, WHILE, CONTINUE, nested loops with labels.
create function		"grade" (
				"score"			int4
			)
	returns		text
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
declare
	"result"		text;
	"i"			int4 := 0;
begin
	case
		when	"score" >= 90
		then	"result" := 'A';
		when	"score" >= 80
		then	"result" := 'B';
		else	"result" := 'C';
	end case;
	case "score"
		when	100
		then	"result" := "result" || '+';
		else	null;
	end case;
	<<outer>>
	while "i" < 10
	loop
		"i" := "i" + 1;
		continue outer when "i" % 2 = 0;
		loop
			exit outer when "i" > 7;
			exit;
		end loop;
	end loop outer;
	return "result";
end
$function$;

-- A procedure with transaction control and utility statements.
create procedure	"rotate" ()
	language	plpgsql
	security	invoker
as $procedure$
begin
	create temp table if not exists
				"scratch" (
					"id"			int4		null
				);
	commit;
	analyze			"scratch";
	rollback and no chain;
end
$procedure$;
