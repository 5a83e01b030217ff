DO $$
    BEGIN
        NULL;
    END;
$$;
DO LANGUAGE sql '  select  cast(1 as integer);  select 2;  ';
DO 'BEGIN RAISE NOTICE $$x$$; END;';
