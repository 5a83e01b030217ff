create index concurrently if not exists i on only t using gin (a jsonb_path_ops) with (fastupdate = off) where a is not null;
