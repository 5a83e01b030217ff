-- What a body's statements name by declaration: parameters by number and
-- through aliases, variables with a collation, a constant, NOT NULL and
-- defaults of each spelling, row variables of qualified and unqualified
-- types whose fields are taken, INTO targets, loop bounds and labels that
-- EXIT and CONTINUE name.
CREATE FUNCTION transfer(integer, integer, numeric, note text) RETURNS numeric LANGUAGE plpgsql AS $$
DECLARE
  src ALIAS FOR $1;
  dst ALIAS FOR $2;
  amount ALIAS FOR $3;
  remark ALIAS FOR note;
  label_text text COLLATE "C" := 'transfer';
  rate CONSTANT numeric := 1.5;
  fee numeric NOT NULL DEFAULT 0;
  total numeric = 0;
  acct bank.accounts;
  other accounts;
  n integer;
  m integer;
BEGIN
  SELECT * INTO STRICT acct FROM bank.accounts WHERE id = src;
  SELECT * INTO other FROM accounts WHERE id = dst;
  acct.balance := acct.balance - amount * rate;
  other.balance := other.balance + amount;
  SELECT count(*), max(id) INTO n, m FROM accounts WHERE owner = remark;
  <<outer>>
  FOR i IN 1 .. n LOOP
    <<inner>>
    FOR j IN REVERSE m .. i BY 2 LOOP
      CONTINUE inner WHEN j = i;
      EXIT outer WHEN total > acct.balance;
      total := total + fee;
    END LOOP inner;
  END LOOP outer;
  RAISE NOTICE '% % %', label_text, acct.balance, other.balance;
  RETURN total;
END
$$;

-- A trigger's row through an alias, and a cursor with arguments.
CREATE FUNCTION audit_row() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  r ALIAS FOR NEW;
  c CURSOR (lo integer, hi integer) FOR SELECT id FROM accounts WHERE id BETWEEN lo AND hi;
  found_id integer;
  last_id integer;
BEGIN
  OPEN c(r.id, r.id + 10);
  FETCH c INTO found_id;
  CLOSE c;
  INSERT INTO audit (id, seen) VALUES (r.id, found_id) RETURNING id INTO last_id;
  EXECUTE format('SELECT %L::int', last_id) INTO found_id USING r.id;
  RETURN r;
END
$$;
