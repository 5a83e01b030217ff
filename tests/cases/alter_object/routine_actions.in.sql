-- The actions come out in the order CREATE FUNCTION writes them, the SET
-- and RESET actions last in their own order.
ALTER FUNCTION f(integer) SET search_path = app, public ROWS 100 PARALLEL RESTRICTED CALLED ON NULL INPUT
    RESET work_mem NOT LEAKPROOF STABLE;
ALTER FUNCTION f(integer) COST 5 RETURNS NULL ON NULL INPUT EXTERNAL SECURITY INVOKER LEAKPROOF;
ALTER FUNCTION f(integer) SUPPORT app.f_support VOLATILE STABLE;
ALTER PROCEDURE p() SECURITY DEFINER SET work_mem TO '1MB' RESET ALL;
ALTER ROUTINE r(text) PARALLEL SAFE;
ALTER FUNCTION app.f(IN a integer, b text) ROWS 1 LEAKPROOF;

-- RESTRICT is no action this layout knows: the actions stay in one line.
ALTER FUNCTION f(integer) IMMUTABLE RESTRICT;
