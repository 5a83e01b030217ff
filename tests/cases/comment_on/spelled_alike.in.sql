-- Texts that PostgreSQL reads alike come out alike: blanks around the dots
-- of a name, a blank before the final ";".
COMMENT ON COLUMN T.A IS 'x';
COMMENT ON COLUMN T . A IS 'x';
COMMENT ON TABLE s.t IS 'x';
COMMENT ON TABLE S
    . "T" IS 'x' ;
COMMENT ON TRIGGER trg ON s . t IS 'x';
COMMENT ON INDEX s . i IS NULL ;
COMMENT ON FUNCTION s.f(int) IS 'x';
COMMENT ON FUNCTION S . F(int) IS 'x' ;
COMMENT ON PROCEDURE p() IS NULL ;
COMMENT ON PROCEDURE p() IS NULL;
