-- an element its formatter keeps as written is taken on one line; over
-- several lines the whole statement is kept
CREATE SCHEMA s CREATE SEQUENCE s AS double precision CREATE SEQUENCE t;

CREATE SCHEMA s CREATE SEQUENCE s
  AS double precision CREATE SEQUENCE t;
