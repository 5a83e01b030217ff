create function		"wake" ()
	returns		void
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
begin
	listen "chan";
	notify "chan", 'hi';
	commit;
end
$function$;

create procedure	"p" ()
	language	sql
	security	invoker
as $procedure$
listen "chan";
truncate		"t"
	restart		identity
$procedure$;
