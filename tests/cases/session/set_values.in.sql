SET search_path TO public, "$user";
SET search_path = MySchema,"Other Schema" , pg_catalog;
SET x.y = on;
SET enable_seqscan TO off;
SET LOCAL statement_timeout = 5000;
SET SESSION work_mem TO '64MB';
SET extra_float_digits = - 3;
SET seed TO +0.5;
SET search_path TO DEFAULT;
SET client_encoding = "UTF8";
SET myapp.greeting TO $$hello$$;
SET search_path FROM CURRENT;
set "MyApp"."Flag" = yes
