alter default privileges -- owner
	for role	"admin" /* who */
	in schema	"app"
	grant		select, -- read
			insert
	on		tables
	to		"reader";

alter role		"bob" -- the user
	set		"work_mem" /* mem */
		to	'64MB'; -- trailing

alter domain		"zip" -- the domain
	set default	'0'; /* d */
