-- The routines named by type keywords, as written; the argument type
-- canonical.
create operator		==== (
				function = numeric,
				leftarg = int4,
				restrict = real,
				join = time with time zone
			);

alter operator		=== (int4, int4)
	set		(
				restrict = interval,
				join = bit varying
			);
