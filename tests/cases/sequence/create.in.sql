CREATE SEQUENCE serial START 101 INCREMENT BY 1 CACHE 10 OWNED BY orders.id;

CREATE TEMPORARY SEQUENCE IF NOT EXISTS s AS bigint NO CYCLE;

CREATE SEQUENCE s;

create temp sequence s;

-- every option, out of order: signs, underscores and NO forms
CREATE UNLOGGED SEQUENCE app.s CYCLE CACHE 1_000 START WITH +7 NO MAXVALUE MINVALUE -100 INCREMENT -2 AS smallint;

create sequence "Ids" maxvalue 10 no minvalue owned by none;

-- a sequence named if
create sequence if;

-- AS takes one word: a two-word type is kept as written
CREATE SEQUENCE s AS double precision;

-- a comment moves with the option it follows
create sequence s -- the sequence
  cache 2 /* small */ start 5;
