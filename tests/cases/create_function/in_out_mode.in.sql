-- IN OUT, as code written for other databases spells it, is the mode
-- INOUT: before the name or after it, never IN with an argument named out.
CREATE FUNCTION f(IN OUT int) RETURNS int LANGUAGE sql AS $$select 1$$;
create function f(in out x int default 1, In  Out y text, z IN OUT numeric) returns record language sql as $$select 1, 'a', 2.0$$;
CREATE PROCEDURE p(IN OUT a int, IN
OUT b text) LANGUAGE sql BEGIN ATOMIC SELECT 1; END;

-- A mode written after the name comes out before it.
CREATE FUNCTION g(a OUT int, b INOUT text, c IN numeric, d VARIADIC int[]) RETURNS record LANGUAGE sql AS $$select 1, 'a'$$;
