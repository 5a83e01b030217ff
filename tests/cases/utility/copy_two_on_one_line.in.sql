copy u from stdin; copy u from stdin;
a
\.
b
\.
select 1;
