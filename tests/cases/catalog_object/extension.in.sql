-- The clauses of CREATE EXTENSION come out as schema, version, cascade
create extension if not exists pgcrypto with cascade schema ext;
CREATE EXTENSION "uuid-ossp" VERSION '1.1' SCHEMA public;
CREATE EXTENSION hstore WITH CASCADE VERSION "1.8";
CREATE EXTENSION hstore WITH SCHEMA s VERSION v1;
CREATE EXTENSION citext;
