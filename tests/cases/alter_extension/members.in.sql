ALTER EXTENSION pg_stat_statements DROP FUNCTION pg_stat_statements(boolean);
ALTER EXTENSION pg_stat_statements DROP VIEW pg_stat_statements;
ALTER EXTENSION e ADD CAST (double precision AS character varying(10));
ALTER EXTENSION e ADD OPERATOR + (int, int);
ALTER EXTENSION e ADD OPERATOR CLASS opc USING btree;
ALTER EXTENSION e ADD AGGREGATE my_agg(numeric ORDER BY int);
ALTER EXTENSION e
    DROP PROCEDURE p(INOUT a integer, b text); -- the name of an argument is dropped
