-- GET DIAGNOSTICS with one item and with several, the area word and both
-- assignment operators.
CREATE FUNCTION inspect() RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  rc bigint;
  msg text;
  st text;
  ctx text;
BEGIN
  UPDATE t SET a = 1;
  GET DIAGNOSTICS rc = ROW_COUNT;
  get current diagnostics rc := row_count;
  GET CURRENT DIAGNOSTICS ctx = PG_CONTEXT;
EXCEPTION
  WHEN OTHERS THEN
    get stacked diagnostics msg = message_text, st = returned_sqlstate;
    GET STACKED DIAGNOSTICS msg := MESSAGE_TEXT, st := RETURNED_SQLSTATE, ctx = PG_EXCEPTION_CONTEXT;
END;
$$;
