-- Three object tokens and no designator: OWNER TO declines, and the
-- statement is laid out as an ALTER action list instead.
alter operator class	"c"
	using		"btree"
	owner to	"r";

-- A schema named owner: the first OWNER ends the object, which is then
-- missing, so the statement takes the same road.
alter schema		"owner"
	owner to	"r";

alter schema		"OWNER"
	owner to	"r";
