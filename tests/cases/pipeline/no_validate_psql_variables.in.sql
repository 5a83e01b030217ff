\set schema app
-- psql replaces the variables before the server reads the text.
select :v, :'name', :"id", :{?flag}, a[1:n], a[:n], array[:v, 1], extract(:Unit from :ts)
from :"schema".accounts join :tbl on :tbl.id = accounts.id
where c in (:'a', :'b') and d = :V::int and e like :'pattern' escape :'esc'
limit :n;
insert into t (a, b) values (:'x', :y);
update t set a = :'x' where id = :id;
