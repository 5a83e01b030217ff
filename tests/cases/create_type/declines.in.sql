-- Shapes the server rejects are kept as written
CREATE TYPE b ();

CREATE TYPE r AS RANGE ();

CREATE TYPE t AS (a int COLLATE);

CREATE TYPE t AS (a);

CREATE TYPE t AS (a int COLLATE "C" "D");

CREATE TYPE t AS OBJECT (a int);

CREATE TYPE t AS ENUM ('a') extra;
