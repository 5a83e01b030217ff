GRANT SELECT, UPDATE (price, "Qty") ON products TO alice, GROUP staff WITH GRANT OPTION;

-- without a kind the objects are tables
GRANT SELECT ON t TO u;
grant   select
  on table T to U;

GRANT ALL PRIVILEGES ON TABLE public.Orders, "Sales"."Q1" TO PUBLIC, Public, "public";
GRANT INSERT (a), REFERENCES ON t TO CURRENT_USER, SESSION_USER, current_role, "current_user";
GRANT USAGE, SELECT ON SEQUENCE order_seq TO app;

-- a comma or TO inside the arguments neither splits nor ends the list
GRANT EXECUTE ON FUNCTION calc(int4, text) TO app_user;
GRANT EXECUTE ON FUNCTION calc(a integer, "to" character varying), now() TO app_user;
GRANT EXECUTE ON PROCEDURE archive(integer) TO app_user;
GRANT EXECUTE ON ROUTINE tidy TO app_user;

GRANT CREATE, USAGE ON SCHEMA app TO app;
GRANT CONNECT, TEMPORARY ON DATABASE shop TO app;
GRANT USAGE ON TYPE money_t TO app;
GRANT USAGE ON DOMAIN email TO app;
GRANT SELECT, UPDATE ON LARGE OBJECT 1234, 5678 TO app;
GRANT USAGE ON FOREIGN DATA WRAPPER fdw TO app;
GRANT USAGE ON FOREIGN SERVER srv1, srv2 TO app;
GRANT USAGE ON LANGUAGE plpgsql TO app;
GRANT CREATE ON TABLESPACE fast TO app;
GRANT SET, ALTER SYSTEM ON PARAMETER work_mem, myext.Setting TO admin;
GRANT SELECT ON ALL TABLES IN SCHEMA a, b TO reader;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA app TO app;
GRANT USAGE ON ALL SEQUENCES IN SCHEMA app TO app GRANTED BY CURRENT_ROLE;

revoke grant option for all privileges on all tables in schema sales from public cascade;
REVOKE SELECT ON t FROM u GRANTED BY x CASCADE;
REVOKE /* which */ UPDATE ON t FROM u RESTRICT; -- done
