-- A field named by a word PL/pgSQL reserves (end, to, in, not, null, when,
-- ...) stays bare after its record's ".": bare, PL/pgSQL reads NEW and
-- leaves the field to the SQL text; quoted, it would look the field up
-- itself, a body of another tree.
CREATE FUNCTION close_period() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  r record;
  p periods%ROWTYPE;
  d interval := NEW.end - NEW.from;
BEGIN
  NEW.end := now();
  NEW.to := NEW.in + 1;
  IF NEW.end < now() AND NOT NEW.not THEN
    RAISE NOTICE 'ends % for %', NEW.end, NEW.when;
  END IF;
  SELECT * INTO r FROM periods WHERE periods.id = NEW.id;
  p.declare := r.null;
  PERFORM r.end, p.case;
  UPDATE periods SET closed = NEW.end WHERE periods.to > OLD.end;
  RETURN NEW;
END $$;

-- Written quoted, such a field stays quoted.
CREATE FUNCTION quoted_field() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW."end" := now();
  RETURN NEW;
END $$;

-- A body that writes such a field both ways is kept as written.
CREATE FUNCTION both_ways() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.end := now();
  NEW."end" := NEW.end;
  RETURN NEW;
END $$;
