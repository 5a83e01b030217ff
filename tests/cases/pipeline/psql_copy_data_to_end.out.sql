select			1;

\copy t (a, b) from stdin with (format csv)
1,x
2,"y
select  2;
