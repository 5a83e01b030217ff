create event trigger	"abort_ddl"
	on		ddl_command_start
	when		tag in ('CREATE TABLE', 'DROP TABLE')
		execute	function "abort_any_command" ();

-- A second filter on a line of its own; EXECUTE PROCEDURE is written as
-- function. The tags keep their case, the event and the variable are
-- lower-cased, a quoted name keeps its case.
create event trigger	"Log_Drops"
	on		sql_drop
	when		tag in ('DROP TABLE')
		and	tag in ('drop view', $$DROP FUNCTION$$) -- two more
		execute	function "audit"."log_drop" ();

-- Without a filter.
create event trigger	"t"
	on		ddl_command_end
		execute	function "f" ();
