-- psql ends COPY data only at a line that is exactly "\.": one with blanks
-- after it is a line of data, and so is everything up to the next "\.".
create table		"t" (
				"v"			text		null
			);

copy			"t"
	from		stdin
	with		(format csv);
\. 
select  1;
\.  	
 \.
\.

select			2;
