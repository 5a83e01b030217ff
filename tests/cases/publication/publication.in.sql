CREATE PUBLICATION all_pub FOR ALL TABLES;

CREATE PUBLICATION sales_pub FOR TABLE ONLY orders, customers (id, name), TABLES IN SCHEMA archive;

-- The kind of an entry carries over to the names after it
create publication mixed for table a, tables in schema s, b with (publish = 'insert, update', publish_via_partition_root = true);

CREATE PUBLICATION "Filtered" FOR TABLE public.items *, stock (qty) WHERE (qty > 0 AND "Owner" = current_user), TABLES IN SCHEMA CURRENT_SCHEMA;

CREATE PUBLICATION empty_pub;

CREATE PUBLICATION opts WITH (publish = 'truncate');

CREATE PUBLICATION wide FOR TABLE events (id, kind, at) WHERE (kind <> 'debug'), -- the audit trail
    TABLE audit;
