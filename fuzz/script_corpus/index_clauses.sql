CREATE INDEX idx_events ON events USING btree (payload) INCLUDE (id) WITH (fillfactor = 70, deduplicate_items = OFF) TABLESPACE fast_space WHERE deleted_at IS NULL AND kind <> 'x';
CREATE UNIQUE INDEX u ON t (a) NULLS NOT DISTINCT WITH (FillFactor=90);
