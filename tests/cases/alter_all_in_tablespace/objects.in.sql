ALTER TABLE ALL IN TABLESPACE old_space OWNED BY alice, CURRENT_USER SET TABLESPACE new_space NOWAIT;
alter materialized view all in tablespace a set tablespace b;
ALTER INDEX ALL IN TABLESPACE "Old" OWNED BY public, session_user, current_role, "Bob" SET TABLESPACE pg_default;
/* moves the indexes */ ALTER INDEX ALL IN TABLESPACE a SET TABLESPACE b NOWAIT;
