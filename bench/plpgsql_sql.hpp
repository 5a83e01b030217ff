// Generated PL/pgSQL: routines and DO blocks of the kind migration scripts
// and schema files hold, with declarations (a bound cursor among them), IF
// and CASE, the loop forms, RAISE, dynamic EXECUTE, GET DIAGNOSTICS and an
// exception block. The text depends only on the group number.
#pragma once

#include <string>

#include "create_table_sql.hpp"

namespace brax_bench {

inline std::string plpgsql_group(std::size_t group) {
    static constexpr std::string_view PATTERN =
        R"sql(CREATE OR REPLACE FUNCTION billing_@.apply_payment(p_account bigint, p_amount numeric, p_note text DEFAULT NULL)
RETURNS numeric LANGUAGE plpgsql AS $$
DECLARE
  v_balance numeric := 0;
  v_row record;
  v_count integer;
  c_open CURSOR (k bigint) FOR SELECT id, amount FROM invoices WHERE account_id = k AND NOT paid ORDER BY due_on;
BEGIN
  IF p_amount IS NULL OR p_amount <= 0 THEN
    RAISE EXCEPTION 'payment must be positive: %', p_amount USING ERRCODE = '22023';
  ELSIF p_amount > 1000000 THEN
    RAISE WARNING 'large payment % on account %', p_amount, p_account;
  END IF;
  SELECT balance INTO STRICT v_balance FROM accounts WHERE id = p_account FOR UPDATE;
  FOR v_row IN SELECT id, amount FROM invoices WHERE account_id = p_account AND NOT paid ORDER BY due_on LOOP
    EXIT WHEN p_amount < v_row.amount;
    UPDATE invoices SET paid = true, paid_at = now() WHERE id = v_row.id;
    p_amount := p_amount - v_row.amount;
  END LOOP;
  OPEN c_open(p_account);
  FETCH c_open INTO v_row;
  CLOSE c_open;
  EXECUTE format('UPDATE %I.accounts SET balance = balance + $1 WHERE id = $2', 'billing_@') USING p_amount, p_account;
  GET DIAGNOSTICS v_count = ROW_COUNT;
  WHILE v_count > 0 LOOP
    v_count := v_count - 1;
  END LOOP;
  INSERT INTO payments (account_id, amount, note) VALUES (p_account, p_amount, coalesce(p_note, 'none'));
  RETURN v_balance + p_amount;
EXCEPTION
  WHEN no_data_found THEN
    RAISE NOTICE 'no account %', p_account;
    RETURN NULL;
  WHEN unique_violation OR check_violation THEN
    RETURN -1;
END;
$$;
CREATE FUNCTION billing_@.touch() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.updated_at := now();
  CASE TG_OP WHEN 'INSERT' THEN NEW.created_at := now(); ELSE NULL; END CASE;
  RETURN NEW;
END $$;
DO $$
DECLARE r record; v int;
BEGIN
  FOR r IN EXECUTE 'SELECT id FROM billing_@.accounts' LOOP
    PERFORM pg_notify('accounts', r.id::text);
  END LOOP;
  FOREACH v IN ARRAY ARRAY[1, 2, 3] LOOP NULL; END LOOP;
END $$;

)sql";
    return with_tag(PATTERN, std::to_string(group));
}

}  // namespace brax_bench
