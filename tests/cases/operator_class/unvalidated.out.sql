-- DEFAULT and FOR TYPE are read for a family as for a class.
create operator family	"f"
	default
	for type	int4
	using		"btree";

-- Shapes that are not modelled are kept as written.
CREATE OPERATOR CLASS c FOR TYPE int4 AS OPERATOR 1 <;

CREATE OPERATOR CLASS c FOR TYPE int4 USING btree FAMILY f junk;

CREATE OPERATOR CLASS c FOR TYPE int4 USING btree "as" OPERATOR 1 <;

CREATE OPERATOR CLASS c FOR TYPE int4 USING btree AS;

CREATE OPERATOR CLASS c FOR TYPE int4 USING btree AS OPERATOR 1 <,;

CREATE OPERATOR CLASS c FOR TYPE int4 USING btree AS OPERATOR x <;

CREATE OPERATOR CLASS c FOR TYPE int4 USING btree AS STORAGE int4 int8;

CREATE OPERATOR CLASS c FOR TYPE int4 USING btree AS OPERATOR 1 < FOR SEARCH x;
