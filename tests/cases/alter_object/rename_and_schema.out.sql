alter function		"f" (int4)
	rename to	"g";

alter procedure		"app"."p" (text)
	set schema	"archive";

alter aggregate		"my_sum" (numeric)
	rename to	"total";

alter routine		"r" ()
	depends on extension
			"ext";

alter function		"f" (int4)
	no depends on extension
			"ext";

alter operator		=== (int4, int4)
	set schema	"app";

alter operator class	"c"
	using		"btree"
	rename to	"d";

alter operator family	"fam"
	using		"gist"
	set schema	"app";

alter schema		"sales"
	rename to	"Sales 2024";

alter collation		"german"
	rename to	"de_DE";

alter conversion	"myconv"
	set schema	"app";

alter language		"plsample"
	rename to	"plexample";

alter statistics	"app"."st"
	rename to	"st2";

alter statistics	"st"
	set statistics	500;

alter text search parser
			"prs"
	rename to	"prs2";

alter text search template
			"tmpl"
	set schema	"app";

alter trigger		"trg"
	on		"app"."orders"
	rename to	"trg_orders";

alter trigger		"trg"
	on		"orders"
	depends on extension
			"ext";

alter rule		"r" on "orders"
	rename to	"r2";

alter publication	"pub"
	rename to	"pub2";

alter subscription	"sub"
	rename to	"sub2";

alter server		"srv"
	rename to	"srv2";

alter foreign data wrapper
			"w"
	rename to	"w2";

alter event trigger	"e"
	rename to	"e2";

alter tablespace	"fast"
	rename to	"faster";
