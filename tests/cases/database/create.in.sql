CREATE DATABASE Shop ENCODING 'UTF8' OWNER = admin;

create database shop with template template0 is_template true connection limit 5;

-- no options, and WITH with nothing after it
CREATE DATABASE shop;
CREATE DATABASE "Shop" WITH;

-- every known option shuffled, two unknown ones last in input order; names
-- of 16 or more characters put their value on the next line
CREATE DATABASE d OID 16400 Zeta = 1 CONNECTION LIMIT = 10 ALLOW_CONNECTIONS true LOCALE_PROVIDER icu
    ICU_LOCALE 'de-DE' TABLESPACE pg_default Alpha 'x' LC_CTYPE 'C' LC_COLLATE 'C' STRATEGY wal_log
    COLLATION_VERSION '153.14' LOCALE 'de_DE.utf8' ENCODING = "UTF8" TEMPLATE = template0 OWNER = "Admin";

-- a value that names an object is always quoted; other names are bare when they may be
CREATE DATABASE d WITH OWNER = current_owner TEMPLATE "Template" ENCODING utf8 STRATEGY = FILE_COPY IS_TEMPLATE = FALSE;

-- an option name quoted with capitals is another option and stays quoted
CREATE DATABASE d WITH "Encoding" 'UTF8' "owner" = x;
