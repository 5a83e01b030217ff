-- Clauses the trigger layout cannot place go to the generic formatter
-- with every token kept: REFERENCING without a transition table,
create trigger t after update on t referencing for each row execute function f();

-- WHEN before FOR EACH,
create trigger t after update on t when (new.a > 0) for each row execute function f();

-- and a token after the argument list.
create trigger t after insert on t execute function f() extra;
