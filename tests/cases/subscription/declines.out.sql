-- Shapes the server rejects are kept as written
CREATE SUBSCRIPTION s CONNECTION conninfo_var PUBLICATION p;

CREATE SUBSCRIPTION s CONNECTION 'dbname=x' PUBLICATION p, ;

CREATE SUBSCRIPTION s CONNECTION 'dbname=x' PUBLICATION p WITH (enabled = false) PUBLICATION q;
