-- A procedure states only SECURITY of the defaults.
CREATE PROCEDURE app.archive(IN older_than interval, INOUT moved int DEFAULT 0)
LANGUAGE sql
AS $$
    insert into app.archive select * from app.items where created < now() - older_than;
    delete from app.items where created < now() - older_than;
$$;

CREATE OR REPLACE PROCEDURE strict_one(a int) LANGUAGE sql STRICT SECURITY DEFINER SET search_path = app
BEGIN ATOMIC
    insert into t values (a);
END;

CREATE PROCEDURE in_plpgsql() LANGUAGE plpgsql AS $$ BEGIN COMMIT; END $$;
