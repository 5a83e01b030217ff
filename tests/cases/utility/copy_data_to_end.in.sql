select  1;
-- Without a line "\." the data runs to the end of the script.
COPY t FROM STDIN WITH (FORMAT csv);
1,"a;b"
select  2;
\. 
select  3;
