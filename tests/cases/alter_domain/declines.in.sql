-- No action, or SET DEFAULT without an expression: left to the generic formatter
ALTER DOMAIN zip;

ALTER DOMAIN zip SET   DEFAULT;

ALTER DOMAIN zip FROBNICATE now;
