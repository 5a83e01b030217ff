-- RETURN QUERY writes a query in brackets, and a statement that changes
-- data (INSERT, UPDATE, DELETE or MERGE with RETURNING, also after a WITH
-- list) on the lines after it, since PostgreSQL takes none in brackets.
create function		"moved" ()
	returns		setof t
	language	plpgsql
	volatile
	not leakproof
	called		on null input
	security	invoker
	parallel	unsafe
as $function$
begin
	return query (
		select			*
			from		"t"
	);
	return query (
		select			*
			from		"t"
	);
	return query
		delete from		"t"
			where		"a" < 0
			returning	*;
	return query
		update			"t"
			set		"a" = "a" + 1
			returning	*;
	return query
		insert into		"t"
			values		(1)
			returning	*;
	return query
		merge into		"t"
			using		"u"
				on	"t"."a" = "u"."a"
			when		matched
				then	delete
			returning	"t".*;
	return query
		with "n" as (
			select			2 "a"
		)
		insert into		"t"
					(
						select			"a"
							from		"n"
					)
			returning	*;
	return query (
		with "d" as (
			delete from		"t"
				returning	*
		)
		select			*
			from		"d"
	);
end
$function$;
