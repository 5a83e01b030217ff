-- A trigger function: DECLARE, IF / ELSIF / ELSE, embedded statements and
-- RETURN NEW.
CREATE OR REPLACE FUNCTION audit_orders() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  changed boolean := false;
BEGIN
  IF TG_OP = 'INSERT' THEN
    INSERT INTO audit_log (table_name, action, row_id) VALUES (TG_TABLE_NAME, 'insert', NEW.id);
  ELSIF TG_OP = 'UPDATE' AND NEW.status <> OLD.status THEN
    changed := true;
    UPDATE orders_history SET closed_at = now() WHERE order_id = OLD.id AND closed_at IS NULL;
  ELSE
    DELETE FROM order_cache WHERE order_id = OLD.id;
  END IF;
  PERFORM pg_notify('orders', NEW.id::text);
  RETURN NEW;
END;
$$;

-- CASE with and without a selector, WHILE, CONTINUE, nested loops with labels.
CREATE FUNCTION grade(score int) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  result text;
  i int := 0;
BEGIN
  CASE
    WHEN score >= 90 THEN result := 'A';
    WHEN score >= 80 THEN result := 'B';
    ELSE result := 'C';
  END CASE;
  CASE score WHEN 100 THEN result := result || '+'; ELSE NULL; END CASE;
  <<outer>>
  WHILE i < 10 LOOP
    i := i + 1;
    CONTINUE outer WHEN i % 2 = 0;
    LOOP
      EXIT outer WHEN i > 7;
      EXIT;
    END LOOP;
  END LOOP outer;
  RETURN result;
END
$$;

-- A procedure with transaction control and utility statements.
CREATE PROCEDURE rotate() LANGUAGE plpgsql AS $$
BEGIN
  CREATE TEMP TABLE IF NOT EXISTS scratch (id int);
  COMMIT;
  ANALYZE scratch;
  ROLLBACK AND NO CHAIN;
END;
$$;
