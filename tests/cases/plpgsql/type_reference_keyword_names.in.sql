create function last_login(p_id int) returns timestamptz language plpgsql as $$
declare
  v_id user.id%TYPE := p_id;
  v_row public.user%ROWTYPE;
  v_total order.total%type;
begin
  select * into v_row from public.user where id = v_id;
  return v_row.last_login;
end $$;
