CREATE SCHEMA Sales;

CREATE SCHEMA IF NOT EXISTS hr AUTHORIZATION Joe;

create schema authorization CURRENT_USER;

CREATE SCHEMA IF NOT EXISTS AUTHORIZATION "Joe";

-- if without NOT EXISTS names the schema
CREATE SCHEMA if AUTHORIZATION x;

-- a quoted name keeps its letter case, also one spelling a clause word
CREATE SCHEMA "Reports";
CREATE SCHEMA "authorization" AUTHORIZATION admin;
