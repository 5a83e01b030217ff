ALTER SYSTEM SET work_mem = '64MB';
ALTER SYSTEM SET Search_Path TO app, public;
ALTER SYSTEM SET shared_preload_libraries TO DEFAULT;
ALTER SYSTEM SET log_min_duration_statement = -1;
ALTER SYSTEM RESET work_mem;
ALTER SYSTEM RESET ALL;
