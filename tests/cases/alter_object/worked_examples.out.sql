alter collation		"c"
	refresh		version;

alter event trigger	"e"
	disable;

alter subscription	"s"
	refresh publication;

alter function		"f" (int4)
	immutable
	returns null	on null input
	security	definer
	cost		10
	set		"search_path"
		from current;
