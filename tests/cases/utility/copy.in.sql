COPY public.accounts (id, "Owner", balance) FROM STDIN WITH (FORMAT csv, HEADER true, DELIMITER ';', NULL '', QUOTE '"', FORCE_NOT_NULL (balance));
1;"Smith; John";10.5
2;"O'Brien";-3
\.
COPY t FROM STDIN;
1	it's; -- no comment	C:\temp\new	"quoted"
2	/* not a comment	\N	$$x$$	\\	E'a'
		tab	 lead
\.
COPY t TO STDOUT (HEADER);
COPY t FROM '/data/in.csv' WITH CSV HEADER DELIMITER AS ';' NULL AS '' FORCE NOT NULL a, b;
COPY (SELECT 1) TO PROGRAM 'gzip > /tmp/o.gz' WITH (FORMAT binary);
COPY t (a) FROM '/data/a.txt';
COPY "Mixed Case" TO STDOUT WITH CSV FORCE QUOTE *;
COPY t FROM STDIN (FORMAT text);
last	line	without	terminator
\.
