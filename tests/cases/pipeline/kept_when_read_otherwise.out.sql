-- Their heads send these to the CREATE TABLE and CREATE TYPE formatters, which
-- read them otherwise (a word joined by a no-break space, "types"): kept as
-- written, not squeezed by the generic formatter.
create temp table  t (a  int);

create type  t as (a  int);

create types  t;
