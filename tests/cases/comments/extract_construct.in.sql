select a,
  -- before
  extract(day from x+1), -- after
  extract(day from x+1) /* again */,
  extract(day /* which */ from ts -- the time
  ) as d,
  b from t;
create function f() returns int language plpgsql as $$
begin
  -- lead
  return extract(day from now()+interval '1 day'); -- trailing
end $$;
