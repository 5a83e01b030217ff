-- Three object tokens and no designator: OWNER TO declines, and the
-- statement is laid out as an ALTER action list instead.
ALTER OPERATOR CLASS c USING btree OWNER TO r;

-- A schema named owner: the first OWNER ends the object, which is then
-- missing, so the statement takes the same road.
ALTER SCHEMA "owner" OWNER TO r;
ALTER SCHEMA "OWNER" OWNER TO r;
