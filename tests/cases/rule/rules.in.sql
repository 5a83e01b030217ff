CREATE OR REPLACE RULE no_delete AS ON DELETE TO orders DO INSTEAD NOTHING;

-- DO without ALSO or INSTEAD; a schema-qualified table
create rule keep_all as on insert to public.t do nothing;

-- one statement: DO on its own line, the statement below at column 24
CREATE RULE "_RETURN" AS ON SELECT TO v DO INSTEAD SELECT a, b FROM t WHERE a > 0;
CREATE RULE upd AS ON UPDATE TO v DO INSTEAD UPDATE t SET a = new.a WHERE id = old.id;

-- several actions, the last one's ";" dropped; a WHERE of two terms
CREATE RULE log_upd AS ON UPDATE TO accounts
    WHERE new.balance <> old.balance AND new.owner = old.owner
    DO ALSO (INSERT INTO audit (id, b) VALUES (new.id, new.balance); NOTIFY accounts_changed;);
CREATE RULE two AS ON DELETE TO t DO ALSO (DELETE FROM t2 WHERE id = old.id; DELETE FROM t3 WHERE id = old.id);

-- only an unquoted DO outside brackets ends the condition
CREATE RULE flagged AS ON INSERT TO t WHERE EXISTS (SELECT 1 FROM flags WHERE "do") DO INSTEAD NOTHING;
