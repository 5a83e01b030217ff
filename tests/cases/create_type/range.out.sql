-- a string value stays the same literal
create type		"textrange"
	as		range (
				subtype = text,
				collation = 'C'
			);

-- known options in their order; unknown names (a quoted one among them) after, in input order
create type		"everything"
	as		range (
				subtype = float8,
				subtype_opclass = "float8_ops",
				collation = "C",
				canonical = "my_func",
				subtype_diff = "float8mi",
				multirange_type_name = "util"."everything_multi",
				extra = "a",
				"Subtype" = "b"
			);

create type		"timerange"
	as		range (
				subtype = time,
				subtype_diff = "time_subtype_diff"
			);

-- a reserved word is a string to an unknown option, and stays bare; a known
-- option reads it as a name
create type		"wordrange"
	as		range (
				subtype = int4,
				canonical = "end",
				extra = end,
				"Subtype" = check,
				other = "check"
			);
