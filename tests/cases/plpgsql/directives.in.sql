-- Compiler directives stay one to a line before the block.
CREATE FUNCTION f() RETURNS void LANGUAGE plpgsql AS $$
#option dump
#print_strict_params ON
DECLARE
  n int;
BEGIN
  NULL;
END
$$;

CREATE FUNCTION g() RETURNS int LANGUAGE plpgsql AS $$
    #variable_conflict   USE_VARIABLE
BEGIN
    RETURN 1;
END;
$$;
