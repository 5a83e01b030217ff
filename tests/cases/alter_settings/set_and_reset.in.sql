ALTER ROLE bob SET work_mem = '64MB';

alter user current_user in database app reset all;

alter database app set timezone from current;

alter role all reset search_path;

ALTER ROLE ALL IN DATABASE "Reports" SET statement_timeout TO 0;

ALTER USER app SET Search_Path TO app, public;

ALTER ROLE "Bob" SET myapp.Flag = on;

ALTER DATABASE "Shop" SET default_transaction_isolation TO DEFAULT;

ALTER ROLE session_user RESET work_mem;

ALTER DATABASE shop RESET ALL;

ALTER ROLE "all" RESET "all";

ALTER ROLE bob
    SET log_min_duration_statement = 250;
