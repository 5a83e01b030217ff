-- A type named by a reserved word (a string the server reads as a name),
-- and the routines and operators named by keywords, as written; the
-- argument types canonical.
create operator		=== (
				function = "f",
				leftarg = check,
				rightarg = int4,
				commutator = check
			);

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
