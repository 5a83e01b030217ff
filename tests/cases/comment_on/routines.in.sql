COMMENT ON FUNCTION f(int4) IS 'one argument';
COMMENT ON FUNCTION Public.Seg_Cmp(seg,seg) IS 'two arguments';
COMMENT ON PROCEDURE p() IS 'no arguments';
COMMENT ON AGGREGATE max(*) IS 'star';
COMMENT ON ROUTINE r(text) IS NULL;
COMMENT ON FUNCTION f(IN a integer, OUT b text, VARIADIC c int[]) IS 'arguments with modes and names';
COMMENT ON FUNCTION f(x OUT double precision, character varying(20)) IS 'mode after the name';
COMMENT ON AGGREGATE count(*) IS 'star';
COMMENT ON AGGREGATE Percentile(FLOAT8 ORDER BY anyelement) IS 'ordered set';
COMMENT ON AGGREGATE rank_of(ORDER BY text) IS 'ordered arguments only';
COMMENT ON FUNCTION f(SETOF int) IS 'kept as written';
COMMENT ON FUNCTION g(text) IS NULL
