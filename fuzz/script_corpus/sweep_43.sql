create unique index on t (lower(a) desc nulls last, b collate "C");
