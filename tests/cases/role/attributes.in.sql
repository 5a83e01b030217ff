CREATE ROLE app_user WITH LOGIN;

CREATE ROLE reporting NOLOGIN IN ROLE analysts, auditors CONNECTION LIMIT 5 CREATEDB;

-- attributes in any order come out in one order
create role deployer valid until '2030-01-01' password 'md5abc' admin ops, sre
    createrole login role alice, bob noinherit in group staff in role admins superuser;

-- no attributes, one attribute on the head line, one list on its own lines
CREATE USER u;
CREATE USER reader IN ROLE readers;
CREATE GROUP analysts ROLE ann, al;

-- WITH stays after the name wherever it stood among the attributes
CREATE ROLE batch WITH NOLOGIN BYPASSRLS CONNECTION LIMIT -1 SYSID 42;

-- password forms: copied as written
CREATE ROLE a PASSWORD NULL;
CREATE ROLE b ENCRYPTED PASSWORD E'it\'s' NOSUPERUSER;
CREATE USER c WITH PASSWORD $$pw$$ NOREPLICATION;

-- role names: quoted, except current_user and its kin and public
CREATE ROLE "Mixed Case" NOCREATEDB NOCREATEROLE;
ALTER ROLE CURRENT_USER WITH PASSWORD 'x' VALID UNTIL 'infinity';
ALTER USER session_user NOLOGIN;
ALTER ROLE admin INHERIT REPLICATION;
