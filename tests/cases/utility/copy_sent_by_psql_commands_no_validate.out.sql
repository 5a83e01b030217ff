copy u from stdin\; copy u from stdin;
a
\.
b
\.

copy u from stdin \g
c
\.

select 'copy u from stdin' \gexec
d
\.
\if true
copy u from stdin; copy u from stdin; \copy u from stdin
e
\.
f
\.
g
\.

\endif

select			1;
