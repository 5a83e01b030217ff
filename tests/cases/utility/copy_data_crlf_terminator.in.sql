copy t from stdin (format csv);
1
\. 
2
\.
select  3;
