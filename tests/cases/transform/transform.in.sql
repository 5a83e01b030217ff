CREATE TRANSFORM FOR hstore LANGUAGE plpython3u (
    FROM SQL WITH FUNCTION hstore_to_plpython(internal),
    TO SQL WITH FUNCTION plpython_to_hstore(internal));
-- The items keep their order; one item alone stands in the block too
CREATE OR REPLACE TRANSFORM FOR int LANGUAGE plperl (TO SQL WITH FUNCTION g(internal), FROM SQL WITH FUNCTION s.f(internal));
CREATE TRANSFORM FOR "MyType" LANGUAGE "PlPerl" (from sql with function f(internal));
-- A type of two words is kept as written
CREATE TRANSFORM FOR double precision LANGUAGE plpython3u (TO SQL WITH FUNCTION g(internal));
