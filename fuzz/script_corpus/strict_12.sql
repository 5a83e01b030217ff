select 'a'
/dou4444444444444444445444444ble'a '#/s-ect 'a'
/return'a '
/s-/- Bl t,e;
