-- A quoted event keeps its case; the server knows no such event, and the
-- statement is formatted as written all the same.
CREATE EVENT TRIGGER t ON "DDL_Command_Start" EXECUTE FUNCTION f();
