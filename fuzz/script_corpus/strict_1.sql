select 'a'
/double'a '
/s-ect 'a'
/double'a '
/s-- Bl t,e;
