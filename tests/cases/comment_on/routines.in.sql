COMMENT ON FUNCTION f(int4) IS 'one argument';
COMMENT ON FUNCTION Public.Seg_Cmp(seg,seg) IS 'two arguments';
COMMENT ON PROCEDURE p() IS 'no arguments';
COMMENT ON AGGREGATE max(*) IS 'star';
COMMENT ON ROUTINE r(text) IS NULL;
COMMENT ON FUNCTION g(text) IS NULL
