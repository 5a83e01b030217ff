-- A COPY the parser refuses keeps its data byte for byte, blank rows too.
COPY t (a) FROM STDIN WITH (FORMAT csv) xyz;


\.
select 1;
COPY t (a) FROM STDIN WITH (FORMAT csv) xyz;

