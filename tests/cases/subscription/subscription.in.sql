CREATE SUBSCRIPTION sub CONNECTION 'dbname=src' PUBLICATION pub_a, pub_b;

CREATE SUBSCRIPTION "Mirror"
    CONNECTION 'host=primary port=5432 user=repl password=secret dbname=app'
    PUBLICATION app_pub
    WITH (copy_data = false, slot_name = NONE, enabled = false, connect = false, streaming = parallel, origin = any);

create subscription one connection $$dbname=x$$ publication p with (binary = true);
