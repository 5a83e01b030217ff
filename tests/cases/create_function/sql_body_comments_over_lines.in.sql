-- Comments over several lines in the statements of SQL bodies.
CREATE FUNCTION part.check_type(p_table text, p_column text) RETURNS text
    LANGUAGE sql STABLE
    AS $$
/*
 * Return the kind of a column:
 *   time or id
 */
SELECT CASE WHEN typname IN ('timestamptz', 'date') THEN 'time' /* a
   date */ ELSE 'id' END
FROM pg_catalog.pg_type
WHERE typname = p_column;
$$;

CREATE FUNCTION one() RETURNS int LANGUAGE sql
BEGIN ATOMIC
    /* kept where
       the body has it */
    SELECT 1;
END;

-- A comment that would trail a line comment the inner body keeps: the body
-- is kept as written, as the comment's last line would end up as code.
CREATE FUNCTION outer_one() RETURNS void LANGUAGE sql AS $$
CREATE FUNCTION inner_one() RETURNS int LANGUAGE sql BEGIN /* over
lines */ ATOMIC -- kept in the body
SELECT 1; END;
$$;
