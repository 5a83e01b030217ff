-- an element its formatter keeps as written is taken on one line; over
-- several lines the whole statement is kept
create schema		"s"
			CREATE SEQUENCE s AS double precision
			create sequence		"t";

CREATE SCHEMA s CREATE SEQUENCE s
  AS double precision CREATE SEQUENCE t;
