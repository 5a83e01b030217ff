create function sync_totals() returns trigger language plpgsql as $$
declare
  a int;
  b int;
begin
  select t.x, t.y from t where t.id = new.id into a, b;
  select t.x from t where t.id = new.id into new.z;
  return new;
end $$;
