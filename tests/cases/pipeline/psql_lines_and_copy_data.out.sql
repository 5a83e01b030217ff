select 1;

\set x 1

select 3;

\echo done

COPY t (a, b) FROM STDIN WITH (FORMAT text);
1	a;b	\N
2	'q'	\\x		tab
\.

select 2;
