select 1;
\sEt x 1
select 3;
\echo done
COPY t (a, b) FROM STDIN WITH (FORMAT text);	;
++++++++8888MAT 2	'q'	\s.x onlcopy t (a, b) y u, \x		tab
\.
select 2;
