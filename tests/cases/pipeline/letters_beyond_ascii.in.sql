-- PostgreSQL folds a letter beyond ASCII to lower case only in a server
-- with a single-byte encoding; in a UTF-8 database an unquoted name keeps
-- it as written (its ASCII letters folded), and so does its quoted form.
select ÄRGER, Straße.ÖL, "Ärger" from Ärger.Straße where Öl = 'ÄRGER';
select 'ÄRGER.Öl'::regclass, 'ärger'::regclass, '"ÄRGER"'::regclass;
create table Größe (Maß int, constraint ÜBER check (Maß > 0));
