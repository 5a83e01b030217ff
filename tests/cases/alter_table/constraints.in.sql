-- Named constraints put their body on the lines after the name; unnamed
-- ones keep it on the ADD line.
ALTER TABLE orders
    ADD CONSTRAINT orders_pk PRIMARY KEY (id, region),
    ADD UNIQUE (code, region),
    ADD CONSTRAINT orders_code_key UNIQUE (code),
    ADD CONSTRAINT orders_customer_fk FOREIGN KEY (customer_id) REFERENCES customers (id) ON DELETE CASCADE,
    ADD FOREIGN KEY (region) REFERENCES regions NOT VALID,
    ADD CONSTRAINT orders_total_check CHECK (total >= 0) NOT VALID;
ALTER TABLE bookings ADD CONSTRAINT no_overlap EXCLUDE USING gist (room WITH =, during WITH &&);
ALTER TABLE bookings ADD EXCLUDE USING gist (during WITH &&);
ALTER TABLE t ADD PRIMARY KEY USING INDEX t_idx;
ALTER TABLE t ADD CONSTRAINT t_code_key UNIQUE USING INDEX t_code_idx;

-- The other constraint actions.
ALTER TABLE orders
    VALIDATE CONSTRAINT orders_total_check,
    ALTER CONSTRAINT orders_customer_fk DEFERRABLE INITIALLY DEFERRED,
    DROP CONSTRAINT IF EXISTS orders_old_check CASCADE;
