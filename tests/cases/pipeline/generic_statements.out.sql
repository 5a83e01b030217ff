DROP TABLE IF EXISTS t , u CASCADE;

grant			select
	on table	"t"
	to		"r";
