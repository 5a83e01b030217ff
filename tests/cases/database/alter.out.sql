alter database		"shop"
	allow_connections
			false;

-- WITH is only a heading: the two forms differ in layout alone
alter database		"d"
	with		connection limit	10;

alter database		"d"
	connection limit
			10;

alter database		"Shop"
	with		allow_connections	false
			connection limit	3
			is_template		true;

-- other forms are taken by their own formatters
alter database		"shop"
	set		"work_mem"
		to	'64MB';

alter database		"shop"
	rename to	"store";

alter database		"shop"
	owner to	"app";

alter database		"shop"
	set tablespace	"fast";

alter database		"shop"
	refresh collation version;
