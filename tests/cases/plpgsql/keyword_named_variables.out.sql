-- A variable may be named by any word PL/pgSQL does not reserve, SQL's
-- reserved words included: it is declared as any other, its name quoted,
-- and a %TYPE or %ROWTYPE after its type stays a bare keyword (quoted,
-- PL/pgSQL reads no type reference there).
create function		"audit_row" (
				"p_id"			int4
			)
	returns		void
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
declare
	"on"			"accounts"%rowtype;
	"session_user"		"accounts"."owner"%type;
	"current_role"		text := current_role;
	"only"			constant int4 := 1;
	"user"			"public"."users"%rowtype;
	"select"		int4 not null default 0;
	"table"			cursor for
					select			"id"
						from		"accounts";
	"copy"			"on"%type;
begin
	select			*
		into		on
		from		"accounts"
		where		"id" = "p_id";
end
$function$;

-- A variable named like a statement's first word, assigned to, is
-- assigned to: PL/pgSQL reads the word before "=", ":=" or "[" as the
-- variable.
do $$
declare
	"delete"		int4 := 0;
	"raise"			int4;
	"return"		int4;
	"update"		int4[];
begin
	"delete" := 1;
	"raise" = "delete" + 1;
	"return" := "raise" * 2;
	"update"[1] := "return";
end
$$;
