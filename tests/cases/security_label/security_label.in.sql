SECURITY LABEL ON TABLE accounts IS 'secret';
SECURITY LABEL FOR selinux ON FUNCTION f(integer) IS NULL;
SECURITY LABEL FOR 'sel' ON MATERIALIZED VIEW mv IS 'x';
SECURITY LABEL ON COLUMN public.t.c IS $$x$$;
SECURITY LABEL ON AGGREGATE agg(*) IS 'x';
SECURITY LABEL ON FUNCTION f(double precision, out int) IS 'x';
SECURITY LABEL ON PROCEDURAL LANGUAGE plpgsql IS 'x';
SECURITY LABEL ON SCHEMA "Sales" IS 'x';
-- A type named by a keyword keeps naming that type
SECURITY LABEL ON TYPE integer IS 'x';
SECURITY LABEL ON DOMAIN d IS 'x';
-- A large object is kept as written
SECURITY LABEL ON LARGE OBJECT 1234 IS 'x';
