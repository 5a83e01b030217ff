-- Values of a range option that are no name, type or string are kept as written
CREATE TYPE r AS RANGE (subtype = int4, subtype_diff = 5);

CREATE TYPE r AS RANGE (subtype = int4, canonical = -1);
