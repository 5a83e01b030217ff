-- GET DIAGNOSTICS with one item and with several, the area word and both
-- assignment operators.
create function		"inspect" ()
	returns		void
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
declare
	"rc"			int8;
	"msg"			text;
	"st"			text;
	"ctx"			text;
begin
	update			"t"
		set		"a" = 1;
	get diagnostics "rc" = row_count;
	get current diagnostics "rc" := row_count;
	get current diagnostics "ctx" = pg_context;
exception
	when others then
		get stacked diagnostics	"msg" = message_text,
					"st" = returned_sqlstate;
		get stacked diagnostics	"msg" := message_text,
					"st" := returned_sqlstate,
					"ctx" = pg_exception_context;
end
$function$;
