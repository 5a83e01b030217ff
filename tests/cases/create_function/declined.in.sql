-- Headers the parser does not model stay as written.
CREATE FUNCTION a.b.f() RETURNS int LANGUAGE sql RETURN 1;
CREATE FUNCTION g() RETURNS int LANGUAGE sql SET SCHEMA 'app' RETURN 1;
