select 'a'
---elect 'a																																																									/s-- Bl t, c
