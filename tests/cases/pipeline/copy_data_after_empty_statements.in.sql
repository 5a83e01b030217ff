COPY t (a, b) FROM STDIN WITH (FORMAT text);	; ;
1	a
\.
select 2;
