-- PREPARE and DEALLOCATE in a body are laid out as at the top level, one
-- level deeper.
create function		"prepare_usage_query" ()
	returns		void
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
begin
	if "current_setting" ('server_version_num')::int4 < 180000 then
		prepare			"total_stmt"
			as
					select			"sum" ("total_bytes")
						from		"pg_backend_memory_contexts"
						where		"parent" = 'TopTransactionContext';
	else
		prepare			"total_stmt" (text)
			as
					select			"sum" ("m"."total_bytes")
						from		"pg_backend_memory_contexts" "m"
						where		"m"."name" = $1;
	end if;
	deallocate		"total_stmt";
	deallocate prepare	all;
end
$function$;

-- A DO block in a body: its own body is laid out after its dollar quote,
-- whose tag differs from the one around it.
do $do$
declare
	"tap"			record;
begin
	prepare			"notempty"
		as
				select			"id",
							"name"
					from		"names"
					where		"name" in (
								'Jacob',
								'Emily'
							)
					order by	"id";
	do $inner$
begin
	raise notice 'inner';
end
$inner$;
	do $$
begin
	perform			1;
end
$$;
	do language plpgsql $inner$
declare
	"n"			int4 := 1;
begin
	"n" := "n" + 1;
end
$inner$;
end
$do$;
