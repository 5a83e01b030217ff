ALTER DOMAIN zip DROP NOT NULL;

alter domain app.zip set default '00000';

alter domain zip add not null;

ALTER DOMAIN Zip SET NOT NULL;

ALTER DOMAIN zip DROP DEFAULT;

-- a string that holds "value" is kept as written
ALTER DOMAIN doc SET DEFAULT '{"value": 1}';

ALTER DOMAIN total SET DEFAULT 1 + 2 * 3;
