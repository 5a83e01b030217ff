create schema		"s" -- the schema
			create table		"t" (
							"a"			int4		null
						) -- first
						/* grant */
			grant			select
				on table	"t"
				to		"u"; -- end
