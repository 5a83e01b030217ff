drop table if exists	"t",
			"u"
	cascade;

grant			select
	on table	"t"
	to		"r";
