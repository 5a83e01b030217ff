-- A type keyword names pg_catalog's routine of that type's name (int is
-- pg_catalog.int4): it stays as written, where the state type is canonical.
create aggregate	"a" (int4) (
				sfunc = int,
				stype = int4
			);

create aggregate	"a" (int4) (
				sfunc = numeric,
				stype = float8,
				finalfunc = double precision,
				combinefunc = numeric(10, 2),
				initcond = integer,
				sortop = bigint
			);

-- The old form, with a base type.
create aggregate	"old" (
				basetype = int4,
				sfunc1 = dec,
				stype1 = numeric
			);

-- A reserved word written bare is a string where a type is named.
create aggregate	"r" (int4) (
				sfunc = "f",
				stype = check
			);
