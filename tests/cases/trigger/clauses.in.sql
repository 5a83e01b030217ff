CREATE TRIGGER check_update BEFORE UPDATE OF balance, owner ON accounts FOR EACH ROW EXECUTE FUNCTION check_account_update();

create constraint trigger t after insert or delete on a from b deferrable initially deferred for each row execute procedure f('x', 1);

create or replace trigger t instead of insert on v referencing new table as n for each statement execute function f(42);

-- the deferral words in either order
CREATE CONSTRAINT TRIGGER trg AFTER UPDATE OF Amount ON ledger INITIALLY IMMEDIATE NOT DEFERRABLE FOR EACH ROW EXECUTE FUNCTION audit.note();

-- FOR ROW without EACH
create trigger stamp before insert on t for row execute function stamp();

CREATE OR REPLACE TRIGGER trg AFTER INSERT OR UPDATE OR DELETE ON app.ledger
    FOR EACH ROW
    WHEN (OLD.balance IS DISTINCT FROM NEW.balance) -- only real changes
    EXECUTE FUNCTION app.log_change(ABC, 'It''s', 1.5);

-- both transition tables, with and without AS
CREATE TRIGGER "MoveRows" AFTER UPDATE ON "Orders" REFERENCING OLD TABLE AS old_rows NEW TABLE new_rows FOR EACH STATEMENT EXECUTE FUNCTION check_moves();

create trigger wipe before truncate on t execute function f() ;
