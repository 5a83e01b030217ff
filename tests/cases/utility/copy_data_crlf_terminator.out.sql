copy			"t"
	from		stdin
	with		(format csv);
1
\. 
2
\.

select			3;
