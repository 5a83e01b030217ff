-- A variable may be named by any word PL/pgSQL does not reserve, SQL's
-- reserved words included: it is declared as any other, its name quoted,
-- and a %TYPE or %ROWTYPE after its type stays a bare keyword (quoted,
-- PL/pgSQL reads no type reference there).
CREATE FUNCTION audit_row(p_id int) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  on accounts%ROWTYPE;
  session_user accounts.owner%TYPE;
  current_role text := current_role;
  only CONSTANT int := 1;
  user public.users % rowtype;
  select int NOT NULL DEFAULT 0;
  table CURSOR FOR SELECT id FROM accounts;
  copy on%TYPE;
BEGIN
  SELECT * INTO on FROM accounts WHERE id = p_id;
END $$;

-- A variable named like a statement's first word, assigned to, is
-- assigned to: PL/pgSQL reads the word before "=", ":=" or "[" as the
-- variable.
DO $$
DECLARE
  delete int := 0;
  raise int;
  return int;
  update int[];
BEGIN
  delete := 1;
  raise = delete + 1;
  return := raise * 2;
  update[1] := return;
END;
$$;
