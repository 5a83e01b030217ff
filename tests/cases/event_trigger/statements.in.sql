CREATE EVENT TRIGGER abort_ddl ON ddl_command_start WHEN TAG IN ('CREATE TABLE', 'DROP TABLE') EXECUTE FUNCTION abort_any_command();

-- A second filter on a line of its own; EXECUTE PROCEDURE is written as
-- function. The tags keep their case, the event and the variable are
-- lower-cased, a quoted name keeps its case.
create event trigger "Log_Drops" on SQL_DROP
    when TAG in ('DROP TABLE')
    and Tag in ('drop view', $$DROP FUNCTION$$) -- two more
    execute procedure audit.log_drop()

;

-- Without a filter.
CREATE EVENT TRIGGER t ON ddl_command_end EXECUTE FUNCTION f();
