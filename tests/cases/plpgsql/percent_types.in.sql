-- %TYPE and %ROWTYPE are keywords to PL/pgSQL wherever the blanks are: in
-- a declaration, with a default or CONSTANT, and in a cursor's arguments.
DO $$
DECLARE
    a pg_class%rowtype;
    b pg_class %rowtype;
    c pg_class % ROWTYPE;
    d pg_class%
        rowtype;
    e t.c %type;
    f CONSTANT t.c % TYPE := 1;
    g t.c%type NOT NULL DEFAULT 2;
    h CURSOR (p t.c %type, q pg_class % rowtype) FOR SELECT p;
BEGIN
    NULL;
END
$$;
