-- Several actions come out one per line in the order CREATE FUNCTION
-- writes them, SET and RESET last in their own order.
ALTER FUNCTION f(integer) STRICT IMMUTABLE SECURITY DEFINER COST 10 SET search_path FROM CURRENT;
ALTER FUNCTION app.g(text, OUT int) RESET ALL CALLED ON NULL INPUT COST 1 VOLATILE STABLE;
ALTER PROCEDURE p(int) EXTERNAL SECURITY INVOKER SET work_mem = '64MB';
ALTER ROUTINE r() NOT LEAKPROOF PARALLEL SAFE ROWS 5 SUPPORT app.est;
-- Not routine actions: the general ALTER layout writes them.
ALTER FUNCTION f(integer) RENAME TO g;
ALTER FUNCTION f(integer) DEPENDS ON EXTENSION ext;
