-- Several statements, each laid out; the last keeps its ";".
CREATE FUNCTION app.touch(p_id bigint) RETURNS void LANGUAGE sql AS $$
  update app.items set touched_at = now() where id = p_id;
  insert into app.log(item_id) values (p_id);
$$;

-- A body written as a string is decoded and dollar-quoted.
CREATE FUNCTION answer() RETURNS int LANGUAGE sql STABLE AS 'SELECT 42';

-- A body written with a tag of its own keeps it; one that holds
-- $function$ gets the next free tag.
CREATE FUNCTION tagged() RETURNS text LANGUAGE sql AS $body$ select 'x' $body$;
CREATE FUNCTION holds_tag() RETURNS text LANGUAGE sql AS $$ select '$function$' $$;

-- RETURN and BEGIN ATOMIC bodies.
CREATE FUNCTION twice(x int) RETURNS int LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN x*2;
CREATE FUNCTION pick(a int, b int) RETURNS int LANGUAGE sql
RETURN CASE WHEN a > b THEN a ELSE b END;
CREATE FUNCTION counts() RETURNS bigint LANGUAGE sql
BEGIN ATOMIC
    -- both tables
    select count(*) from a;
    select count(*) from b where b.flag;
END;

-- The outer body keeps its own tag until the laid-out inner routine takes
-- it for its body.
CREATE FUNCTION outer_fn() RETURNS void LANGUAGE sql AS $function$
    create function inner_fn() returns int language sql as $$select 1$$;
$function$;
