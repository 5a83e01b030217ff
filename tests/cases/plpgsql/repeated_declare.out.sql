-- A declaration section may repeat DECLARE; the section is written under
-- one, in every block, with its label.
do $$
declare
	"a"			text;
	"b"			text := 'x';
begin
	"a" := "b";
end
$$;

create function		"f" ()
	returns		int4
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
<<outer>>
declare
	"total"			int4 := 0;
	"step"			int4 := 1;
begin
	<<inner>>
	declare
		"n"			int4;
		"m"			int4 := 2;
	begin
		"n" := "m" * "step";
		"total" := "total" + "n";
	end inner;
	return "total";
end outer
$function$;
