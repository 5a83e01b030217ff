CREATE DOMAIN positive_int AS integer DEFAULT 1 NOT NULL CHECK (VALUE > 0);

CREATE DOMAIN code text CONSTRAINT code_not_empty CHECK (VALUE <> '') COLLATE "C";

CREATE DOMAIN d varchar(10);

-- no AS; the default moves before the constraints, which keep their order
create domain app.Quantity bigint check (value >= 0) NULL
    constraint "small" check (VALUE < 1000000) default 0;

-- a keyword as constraint name; NOT and NULL inside brackets do not end the default
CREATE DOMAIN stamp AS timestamp with time zone
    DEFAULT (coalesce(NULL, now()))  -- when not given
    CONSTRAINT Position NOT NULL;

-- a COLLATE after the default belongs to it
CREATE DOMAIN tag AS text DEFAULT 'x' COLLATE "C" CHECK (length(VALUE) < 20);

CREATE DOMAIN lo AS pg_catalog.oid;

CREATE DOMAIN earth AS extschema_cube.cube CONSTRAINT not_point CHECK(extschema_cube.cube_is_point(VALUE)) CONSTRAINT not_3d CHECK(extschema_cube.cube_dim(VALUE) <= 3);
