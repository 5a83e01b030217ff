-- A PL/pgSQL body stays as written (trimmed, its final ";" after END
-- dropped), with a warning.
CREATE FUNCTION bump(x int) RETURNS int LANGUAGE plpgsql AS $$
BEGIN
    RETURN x + 1;
END;
$$;
