alter role		"old_name"
	rename to	"new_name";

alter user		"u"
	rename to	"New Name";

alter group		"staff"
	add user	"alice",
			"bob";

alter group		"staff"
	drop user	"carol";

-- settings go their own way
alter role		"bob"
	set		"work_mem"
		to	'64MB';

alter user		"bob" with
	nosuperuser
	createdb;
