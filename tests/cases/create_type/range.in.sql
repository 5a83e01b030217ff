-- a string value stays the same literal
CREATE TYPE textrange AS RANGE (SUBTYPE = text, COLLATION = 'C');

-- known options in their order; unknown names (a quoted one among them) after, in input order
CREATE TYPE everything AS RANGE (
    extra = a,
    "Subtype" = b,
    multirange_type_name = util.everything_multi,
    subtype_diff = float8mi,
    canonical = my_func,
    collation = "C",
    subtype_opclass = float8_ops,
    SUBTYPE = double precision
);

CREATE TYPE timerange AS RANGE (subtype = time without time zone, subtype_diff = time_subtype_diff);

-- a reserved word is a string to an unknown option, and stays bare; a known
-- option reads it as a name
CREATE TYPE wordrange AS RANGE (SUBTYPE = int4, extra = end, "Subtype" = check, other = "check", canonical = end);
