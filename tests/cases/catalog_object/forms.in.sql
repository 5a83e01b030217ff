-- One statement of each form, its clauses in the table's order
CREATE TABLESPACE fast OWNER admin LOCATION '/ssd1/pg';
CREATE TABLESPACE t OWNER CURRENT_USER LOCATION '/x' WITH (random_page_cost = 1.1, seq_page_cost=2);
CREATE TABLESPACE t2 OWNER Admin LOCATION '';
CREATE ACCESS METHOD bloom TYPE INDEX HANDLER blhandler;
CREATE ACCESS METHOD heap2 TYPE TABLE HANDLER heap_tableam_handler;
IMPORT FOREIGN SCHEMA remote LIMIT TO (a, b) FROM SERVER s INTO local;
IMPORT FOREIGN SCHEMA remote EXCEPT (a) FROM SERVER s INTO local OPTIONS (import_default 'true', import_collate 'false');
CREATE CONVERSION myconv FOR 'LATIN1' TO 'UTF8' FROM latin1_to_utf8;
CREATE DEFAULT CONVERSION public.myconv FOR 'LATIN1' TO 'UTF8' FROM myschema.latin1_to_utf8;
CREATE LANGUAGE plpgsql;
CREATE TRUSTED LANGUAGE plpgsql
  HANDLER plpgsql_call_handler
  INLINE plpgsql_inline_handler
  VALIDATOR plpgsql_validator;
CREATE OR REPLACE TRUSTED LANGUAGE plsample HANDLER plsample_call_handler;
CREATE PROCEDURAL LANGUAGE plsample HANDLER h VALIDATOR v;
CREATE COLLATION IF NOT EXISTS german (provider = icu, locale = 'de-DE', deterministic = false);
CREATE COLLATION Numeric (LC_COLLATE = 'C', LC_CTYPE = 'C');
CREATE COLLATION french (locale = 'fr_FR.utf8');
CREATE COLLATION c2 FROM "C";
CREATE COLLATION IF NOT EXISTS c3 FROM pg_catalog."default";
