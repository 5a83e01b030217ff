CREATE TYPE empty_row AS ();

-- a name of 22 bytes with its quotes keeps the types at column 56, one of 23 moves them to 64
CREATE TYPE narrow AS (abcdefghijklmnopqrst integer);

CREATE TYPE wide AS (abcdefghijklmnopqrstu integer, b int);

CREATE TYPE reading AS (
    at        timestamp with time zone,   -- when
    value     double precision,
    label     character varying(40) COLLATE "C",
    tags      text[],
    amount    numeric(10, 2),
    position  int,
    "Mixed"   pg_catalog.int8
);
