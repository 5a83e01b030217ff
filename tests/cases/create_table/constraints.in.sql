-- Every kind of table constraint, unnamed and named, by kind: primary key,
-- unique and exclude (one kind), check and foreign keys, each kind in the
-- order written.
create table t (
    a int,
    b int,
    c text,
    FOREIGN KEY (a, b) REFERENCES other (x, y) MATCH FULL ON DELETE CASCADE ON UPDATE SET NULL DEFERRABLE INITIALLY DEFERRED,
    CHECK (a > 0) NO INHERIT,
    EXCLUDE USING gist (c WITH =, b WITH &&) WHERE (a > 0),
    UNIQUE NULLS NOT DISTINCT (a, b) INCLUDE (c) WITH (fillfactor = 70) USING INDEX TABLESPACE ts,
    PRIMARY KEY (a),
    constraint t_fk foreign key (b) references other match simple on update restrict not valid,
    constraint t_check check (b < 100),
    constraint t_excl exclude (a with =),
    constraint t_unique unique (c)
);
create table u (a int, b int, constraint u_key primary key (a, b) deferrable);

-- Constraints of one kind keep their order, named or not, hoisted ones at
-- their column's place: PostgreSQL numbers generated names in that order
-- (t_a_check, then t_a_check1), and DROP CONSTRAINT names them.
create table t (
    a int check (a > 0),
    b int unique,
    check (a < 10),
    unique (b) with (fillfactor = 50),
    constraint z check (a <> 5),
    constraint y check (a <> 6)
);

-- The order PostgreSQL acts on: of two equal UNIQUE definitions it keeps
-- the first, with its name (zz); the unnamed CHECK takes t_a_check, which
-- the named one after it then collides with; a named EXCLUDE takes t_b_key
-- before the unnamed UNIQUE on b would; the foreign keys on one parent row
-- fire in the order made (CASCADE before RESTRICT).
create table t (
    a int constraint zz unique references p on delete cascade,
    b int,
    check (a > 0),
    constraint aa unique (a),
    constraint t_a_check check (a > 1),
    foreign key (a) references p on delete restrict,
    constraint t_b_key exclude using gist (b with =),
    unique (b)
);

-- LIKE clauses stay where they stand among the columns.
create table t (
    like other including all excluding indexes,
    a int,
    like third INCLUDING DEFAULTS INCLUDING CONSTRAINTS,
    check (a > 0),
    b int
);
