COPY t (a, b) FROM STDIN WITH (FORMAT text);	; ;
1	a
\.
2	b
\.
3	c
\.

select			2;
