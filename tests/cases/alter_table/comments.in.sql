-- Add the audit columns.
ALTER TABLE orders
    -- who changed it
    ADD COLUMN changed_by text, -- may be null
    /* when */
    ADD COLUMN changed_at timestamptz NOT NULL DEFAULT now(),
    ALTER COLUMN total SET DEFAULT 0; -- done
