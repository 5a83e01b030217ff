CREATE FUNCTION public.add(a integer, b integer DEFAULT 0) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$ select a + b $$;

CREATE OR REPLACE PROCEDURE p(int) LANGUAGE c AS 'obj', 'sym';

CREATE FUNCTION f() RETURNS TABLE (id integer, name text) LANGUAGE sql AS 'select 1, ''x''';
