-- psql ends COPY data only at a line that is exactly "\.": one with blanks
-- after it is a line of data, and so is everything up to the next "\.".
create table t (v text);
copy t from stdin (format csv);
\. 
select  1;
\.  	
 \.
\.
select  2;
