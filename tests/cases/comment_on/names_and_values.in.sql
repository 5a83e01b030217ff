COMMENT ON TABLE action IS 'a keyword standing as a name';
COMMENT ON COLUMN t.is IS 'a column called is';
COMMENT ON TABLE t IS 'it is (so)';
COMMENT ON TABLE t IS null;
COMMENT ON TABLE t IS $$dollar quoted$$;
COMMENT ON TABLE t IS E'escaped\nvalue';
COMMENT ON TABLE t IS 'spans
two lines';
COMMENT ON TYPE int IS 'int4 through its SQL name';
COMMENT ON TABLE "My   Table" IS 'x';
