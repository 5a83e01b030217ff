select 'a'
/s-cte' a'
/double'
  -- inside the bod'
/double'a '
/s-- Bl t,e;
