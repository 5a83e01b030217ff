create table		"t"
	as execute	"p" (1)
	with		data;

create table		"t"
	as execute	"p"
	with		data;

create table		"t" (
				"a",
				"b"
			)
	as execute	"Plan" (
				1,
				'x'
			)
	with		no data;

create temp table	"t"
	as execute	"p" (
				"now" ()
			)
	with		data;
