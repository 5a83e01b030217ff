\set n 2
select a[:'n'::int], a[1:n], a[:n], a[:"n"], a[x:n] from arr;
select a[1:2], a[1 : 2], a[1: 2], a[1 :2], a[n:], a[1: n] from arr;
