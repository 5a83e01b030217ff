\set n 2
select e[2:cardinality(e)-1], a[1:n-1], c[NULL:1], a[1:2][3:n] from t;
create function butlast(e int[]) returns int[] language sql as $$ select e[1:cardinality(e)-1] $$;
create function middle(e int[]) returns int[] language plpgsql as $$ begin return e[2:cardinality(e)-1]; end $$;
create function head(e int[], n int) returns int[] language plpgsql as $$ begin return e[1:n]; end $$;
create function butlast_atomic(e int[]) returns int[] begin atomic select e[1:cardinality(e)-1]; end;
do $$ declare e int[] := '{1,2,3}'; n int := 2; begin e := e[1:n]; end $$;
