-- SQL and PL/pgSQL bodies written as string constants are decoded and
-- dollar-quoted: doubled quotes, escapes and constants continued on the
-- next line.
CREATE FUNCTION quoted_sql() RETURNS text LANGUAGE sql AS 'select ''it''''s'' || E''\n''';
CREATE FUNCTION escaped_sql() RETURNS text LANGUAGE 'sql' AS E'select \'a\\tb\'';
CREATE FUNCTION continued_sql() RETURNS int AS 'select 1'
    ' + 2' LANGUAGE sql;
-- A body that holds $function$ gets a numbered tag.
CREATE FUNCTION tagged() RETURNS text LANGUAGE sql AS 'select ''$function$''';

-- Any other language keeps its constant as written, and a $$ body whose end
-- would run into $function$ gets another tag.
CREATE FUNCTION c_body(int) RETURNS int LANGUAGE c AS 'MODULE_PATHNAME';
CREATE FUNCTION no_language() RETURNS int AS 'select 1';
CREATE FUNCTION symbol_end() RETURNS int LANGUAGE c AS $$x$function$$;
