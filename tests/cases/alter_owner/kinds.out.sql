alter collation		"german"
	owner to	"app";

alter conversion	"myconv"
	owner to	"app";

alter database		"shop"
	owner to	"app";

alter domain		"app"."zip"
	owner to	"app";

alter event trigger	"audit"
	owner to	"app";

alter foreign table	"remote"
	owner to	"app";

alter index if exists	"idx"
	owner to	"app";

alter language		"plperl"
	owner to	"app";

alter materialized view	"mv"
	owner to	"app";

alter operator family	"fam"
	using		"btree"
	owner to	"app";

alter publication	"pub"
	owner to	"app";

alter schema		"sales"
	owner to	"app";

alter sequence		"seq"
	owner to	"app";

alter server		"srv"
	owner to	"app";

alter statistics	"st"
	owner to	"app";

alter subscription	"sub"
	owner to	"app";

alter tablespace	"fast"
	owner to	"app";

alter text search configuration
			"cfg"
	owner to	"app";

alter text search dictionary
			"dict"
	owner to	"app";

alter type		"mood"
	owner to	"user";

alter view		"v"
	owner to	"app";

alter table		"Order"
	owner to	public;
