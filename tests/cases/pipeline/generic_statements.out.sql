drop table if exists	"t",
			"u"
	cascade;

GRANT  select ON t TO  r;
