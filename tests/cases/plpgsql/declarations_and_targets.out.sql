-- What a body's statements name by declaration: parameters by number and
-- through aliases, variables with a collation, a constant, NOT NULL and
-- defaults of each spelling, row variables of qualified and unqualified
-- types whose fields are taken, INTO targets, loop bounds and labels that
-- EXIT and CONTINUE name.
create function		"transfer" (
							int4,
							int4,
							numeric,
				"note"			text
			)
	returns		numeric
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
declare
	"src"			alias for $1;
	"dst"			alias for $2;
	"amount"		alias for $3;
	"remark"		alias for "note";
	"label_text"		text collate "C" := 'transfer';
	"rate"			constant numeric := 1.5;
	"fee"			numeric not null default 0;
	"total"			numeric = 0;
	"acct"			"bank"."accounts";
	"other"			accounts;
	"n"			int4;
	"m"			int4;
begin
	select			*
		into strict	"acct"
		from		"bank"."accounts"
		where		"id" = "src";
	select			*
		into		"other"
		from		"accounts"
		where		"id" = "dst";
	"acct"."balance" := (
		"acct"."balance"
	-	("amount" * "rate")
	);
	"other"."balance" := "other"."balance" + "amount";
	select			"count" (*),
				"max" ("id")
		into		"n",
				"m"
		from		"accounts"
		where		"owner" = "remark";
	<<outer>>
	for "i" in 1.."n"
	loop
		<<inner>>
		for "j" in reverse "m".."i" by 2
		loop
			continue inner when "j" = "i";
			exit outer when "total" > "acct"."balance";
			"total" := "total" + "fee";
		end loop inner;
	end loop outer;
	raise notice		'% % %',
				"label_text",
				"acct"."balance",
				"other"."balance";
	return "total";
end
$function$;

-- A trigger's row through an alias, and a cursor with arguments.
create function		"audit_row" ()
	returns		trigger
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
declare
	"r"			alias for "new";
	"c"			cursor ("lo" int4, "hi" int4) for
					select			"id"
						from		"accounts"
						where		"id" between "lo" and "hi";
	"found_id"		int4;
	"last_id"		int4;
begin
	open "c" ("r"."id", "r"."id" + 10);
	fetch			"c"
		into		"found_id";
	close "c";
	insert into		"audit" (
					"id",
					"seen"
				)
		values		(
					"r"."id",
					"found_id"
				)
		returning	"id"
		into		"last_id";
	execute "format" (
		'SELECT %L::int',
		"last_id"
	) into "found_id" using "r"."id";
	return "r";
end
$function$;
