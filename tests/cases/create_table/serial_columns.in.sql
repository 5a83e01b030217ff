-- PostgreSQL makes a serial column NOT NULL itself and refuses one that
-- says NULL, so its nullability is written "not null".
CREATE TABLE t (
    a serial,
    b bigserial PRIMARY KEY,
    c smallserial NOT NULL,
    d serial4,
    e serial8,
    f serial2,
    g integer
);
