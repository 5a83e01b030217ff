create aggregate	"avg" (float8) (
				sfunc = "float8_accum",
				stype = float8[],
				finalfunc = "float8_avg",
				initcond = '{0,0,0}'
			);

-- The old form: the only bracket is the option list, BASETYPE first.
create or replace aggregate
			"sum2" (
				basetype = int4,
				sfunc = "int4pl",
				stype = int4
			);

-- Options out of order; an option PostgreSQL does not know goes last.
create aggregate	"public"."min" (citext) (
				sfunc = "citext_smaller",
				stype = citext,
				combinefunc = "citext_smaller",
				sortop = <,
				parallel = safe,
				unknown_option = 1
			);

-- count(*) style, and a single option on the head line.
create aggregate	"my_count" (*) (sfunc = "int8inc");

-- Argument names and modes are kept; types in their short names.
create aggregate	"weighted" ("value" float8, "weight" int4) (
				sfunc = "weighted_step",
				stype = internal,
				sspace = -1,
				finalfunc = "weighted_final",
				finalfunc_extra,
				finalfunc_modify = read_write,
				serialfunc = "weighted_serialize",
				deserialfunc = "weighted_deserialize",
				msfunc = "weighted_step",
				minvfunc = "weighted_inverse",
				mstype = internal,
				msspace = 64,
				mfinalfunc = "weighted_final",
				minitcond = ''
			);

-- A type taken from a column.
create aggregate	"from_column" ("t"."c"%type) (
				sfunc = "f",
				stype = int4
			);

-- Ordered-set aggregates: only aggregated arguments, and direct ones first.
create aggregate	"my_mode" (order by anyelement) (
				sfunc = "ordered_set_transition",
				stype = internal,
				finalfunc = "mode_final"
			);

create aggregate	"my_percentile" ("fraction" float8 order by varchar) (
				sfunc = "f",
				stype = internal
			);

create aggregate	"my_rank" (variadic "any" order by variadic "any") (
				sfunc = "f",
				stype = internal,
				hypothetical
			);
