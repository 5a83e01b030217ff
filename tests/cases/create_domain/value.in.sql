-- VALUE is bare however it is written; the letters inside literals and a
-- quoted "VALUE" (a name, not the placeholder) stay as written
CREATE DOMAIN note AS text
    DEFAULT 'say "Value"'
    CHECK (VALUE <> '"value"' AND "value" <> 'x')
    CHECK (Value IS NOT NULL OR "VALUE" IS NULL);

CREATE DOMAIN doc AS jsonb CHECK (VaLuE ? 'value' AND VALUE <> '{"value": 1}');
