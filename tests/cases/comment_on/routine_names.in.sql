-- A function, procedure or routine named without its argument list (the
-- name is unique) keeps the name alone: "()" would name another overload.
COMMENT ON FUNCTION cron.Schedule IS 'Schedule a job';
COMMENT ON FUNCTION f IS NULL;
COMMENT ON PROCEDURE "App"."Run" IS 'quoted parts';
COMMENT ON ROUTINE left IS $$a keyword that may name a function$$;
COMMENT ON FUNCTION f IS 'a bracket (in the value) is no argument list';
COMMENT ON FUNCTION db.s.f IS E'three parts, it''s';
-- An aggregate is always named with its arguments.
COMMENT ON AGGREGATE my_sum(int) IS 'x';
