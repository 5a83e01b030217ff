alter table if exists	"public"."t"
	owner to	"bob";

alter function		"f" (int4)
	owner to	current_user;

alter foreign data wrapper
			"w"
	owner to	"admin";

alter large object	1234
	owner to	"bob";
