-- Every kind whose objects are named by a signature.
ALTER FUNCTION public.f(integer, VARIADIC text[]) OWNER TO app;
ALTER FUNCTION f OWNER TO app;
ALTER FUNCTION f() OWNER TO CURRENT_ROLE;
ALTER PROCEDURE p(IN a integer, OUT b text) OWNER TO app;
ALTER ROUTINE r(double precision) OWNER TO SESSION_USER;
ALTER AGGREGATE my_sum(numeric) OWNER TO app;
ALTER AGGREGATE my_count(*) OWNER TO app;
ALTER AGGREGATE pct(float8 ORDER BY numeric) OWNER TO app;
ALTER OPERATOR === (integer, integer) OWNER TO app;
ALTER OPERATOR public.<-> (NONE, point) OWNER TO app;
-- A routine argument named owner is no OWNER TO.
ALTER FUNCTION g(owner integer) OWNER TO "Admin";
