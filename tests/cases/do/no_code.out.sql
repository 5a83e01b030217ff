-- A DO without its code string: kept, and the PL/pgSQL check skips it.
DO LANGUAGE plpgsql;

do $$
begin
	null;
end
$$;
