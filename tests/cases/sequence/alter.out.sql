alter sequence		"s"
	restart;

alter sequence if exists
			"s"
	restart with	5
	owned by	none;

alter sequence		"s"
	as		int4
	increment by	2
	start with	1
	no cycle;

-- a sequence named if
alter sequence		"if"
	restart with	3;

-- other actions go through the ALTER actions of other object kinds
alter sequence		"s"
	owner to	"bob";

alter sequence		"s"
	rename to	"t";

alter sequence if exists
			"s"
	set schema	"archive";

alter sequence		"s"
	set unlogged;
