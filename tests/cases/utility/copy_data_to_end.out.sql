select			1;

-- Without a line "\." the data runs to the end of the script.
copy			"t"
	from		stdin
	with		(format csv);
1,"a;b"
select  2;
\. 
select  3;
