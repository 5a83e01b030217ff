CREATE SCHEMA hr CREATE SEQUENCE s GRANT EXECUTE ON FUNCTION calc(int4, text) TO app_user;

CREATE SCHEMA shop AUTHORIZATION owner_role
    CREATE TABLE orders (id int PRIMARY KEY, total numeric(10, 2) NOT NULL)
    CREATE VIEW big_orders AS SELECT id, total FROM orders WHERE total > 100
    CREATE INDEX orders_total ON orders (total)
    GRANT SELECT ON orders TO reporting;

-- GRANT of WITH GRANT OPTION, CREATE or GRANT as a label, in brackets or
-- quoted: none of them starts an element
CREATE SCHEMA s GRANT SELECT ON t TO u WITH GRANT OPTION;
CREATE SCHEMA s
    CREATE VIEW v AS SELECT 1 AS create, 2 AS grant, "Create" FROM t
    CREATE TABLE "grant" ("create" int, CHECK ("create" > 0));
