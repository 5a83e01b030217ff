-- Columns in four aligned columns: name, type, nullability, the rest.
CREATE TABLE orders (
    id bigint GENERATED ALWAYS AS IDENTITY,
    customer_name text COLLATE "C" NOT NULL,
    status text NOT NULL DEFAULT 'new'::text,
    note text,
    total numeric DEFAULT 0,
    UNIQUE (customer_name, status),
    PRIMARY KEY (id)
);

-- A long name widens the name cell; no NOT NULL column keeps the
-- nullability cell narrow.
create table t (a int, a_much_longer_column_name varchar(20) default 'x');

-- Names of 22 and 23 bytes once quoted; a name whose doubled quotes reach
-- past its cell still gets one TAB before its type.
create table q (abcdefghijklmnopqrst int not null default 1, b text);
create table r (abcdefghijklmnopqrstu int, b int);
create table s ("abcdefgh""ijklmnop""qr" int, b int);
