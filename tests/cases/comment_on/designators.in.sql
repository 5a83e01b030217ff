COMMENT ON CAST (int4 AS text) IS 'cast';
COMMENT ON OPERATOR + (int4, int4) IS 'plus';
COMMENT ON TRANSFORM FOR hstore LANGUAGE plpython3u IS 'transform';
COMMENT ON OPERATOR -(NONE, int4) IS 'prefix minus';
