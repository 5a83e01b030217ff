CREATE ACCESS METHOD bloom -- bloom filters
  TYPE INDEX /* an index method */ HANDLER blhandler;
CREATE EXTENSION pgcrypto -- for gen_random_uuid
  CASCADE SCHEMA ext;
CREATE TRANSFORM FOR hstore LANGUAGE plpython3u (
    FROM SQL WITH FUNCTION hstore_to_plpython(internal), -- out
    TO SQL WITH FUNCTION plpython_to_hstore(internal)); -- in
SECURITY LABEL FOR selinux ON TABLE accounts -- the table
  IS 'system_u:object_r:sepgsql_table_t:s0';
REASSIGN OWNED BY alice, -- leaving
  bob TO carol;
