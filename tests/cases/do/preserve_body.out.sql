do $$
    BEGIN
        NULL;
    END;
$$;

do language sql $$  select  cast(1 as integer);  select 2;  $$;

do $do$BEGIN RAISE NOTICE $$x$$; END;$do$;
