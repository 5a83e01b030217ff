\copy t from stdin where a > 0 -- kept
1	-- data
2	/* data
\.

select			1;
