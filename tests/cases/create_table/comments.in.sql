-- The table of accounts
create table accounts ( -- one row per account
    id bigint primary key, -- the key
    /* the owner, never empty */
    owner text not null check (owner <> ''),
    balance numeric default 0 -- in cents
) with (fillfactor = 90) -- kept tight
tablespace fast;

create table accounts_2024 partition of accounts -- a partition
    for values from ('2024-01-01') to ('2025-01-01') /* one year */
    partition by hash (id);
