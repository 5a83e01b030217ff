-- A comment inside OPERATOR(schema.op) is white space to the server, so
-- the construct reads the same without it: it is written without the
-- comment, and the comment kept after it.
select 1 operator(
-- after the bracket
pg_catalog.+) 2;
select 1 operator(/* after the bracket */pg_catalog.+) 2;
select 1 operator(pg_catalog -- after the schema
.+) 2;
select 1 operator(pg_catalog/* after the schema */.+) 2;
select 1 operator(pg_catalog. -- after the dot
+) 2;
select 1 operator(pg_catalog./* after the dot */+) 2;
select 1 operator(pg_catalog.+ -- before the bracket
) 2;
select 1 operator(pg_catalog.+/* before the bracket */) 2;
select 1 operator(/* a. b */ pg_catalog /* c */ . /* d */ + /* e */) 2;
select a from t where a operator(pg_catalog.= -- in a condition
) 2 order by a using operator(pg_catalog./* in ORDER BY */<);
