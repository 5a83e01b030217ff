select 1;　select 2;
create function f() returns int language sql as $$ select a  from t $$;
select 1;
 
