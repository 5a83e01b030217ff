alter default privileges for role admin in schema app, audit grant select, insert on tables to reader, public with grant option;

ALTER DEFAULT PRIVILEGES REVOKE GRANT OPTION FOR ALL ON FUNCTIONS FROM bob CASCADE;

-- IN SCHEMA written first still comes after FOR ROLE
ALTER DEFAULT PRIVILEGES IN SCHEMA Sales, "Audit" FOR ROLE Owner1, "Owner 2"
    GRANT USAGE, SELECT ON SEQUENCES TO CURRENT_USER, SESSION_USER, GROUP staff;

ALTER DEFAULT PRIVILEGES FOR USER etl REVOKE ALL PRIVILEGES ON ROUTINES FROM "public";

alter default privileges revoke execute on functions from public restrict;

ALTER DEFAULT PRIVILEGES GRANT USAGE ON TYPES TO app;

Alter Default Privileges In Schema app Grant Create On Schemas To app;

ALTER DEFAULT PRIVILEGES GRANT UPDATE (price, "Qty"), REFERENCES (id) ON TABLES TO app;

ALTER DEFAULT PRIVILEGES FOR ROLE a FOR ROLE b GRANT SELECT ON TABLES TO c;

ALTER DEFAULT PRIVILEGES IN SCHEMA a IN SCHEMA b GRANT SELECT ON TABLES TO c;
