-- A small script to try brax on.
CREATE TABLE   accounts (id bigint PRIMARY KEY, owner text NOT NULL);

COMMENT ON TABLE accounts IS 'Customer accounts';
COMMENT ON TABLE accounts IS 'Customer accounts, again';

select id,
       owner
  from accounts where owner like 'A%';   -- the A accounts
