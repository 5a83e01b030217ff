CREATE AGGREGATE avg (float8) (SFUNC = float8_accum, STYPE = float8[], FINALFUNC = float8_avg, INITCOND = '{0,0,0}');

-- The old form: the only bracket is the option list, BASETYPE first.
create or replace aggregate sum2 (stype = int4, sfunc = int4pl, basetype = integer);

-- Options out of order; an option PostgreSQL does not know goes last.
CREATE AGGREGATE public.min(citext)  (
    Unknown_Option = 1,
    SFUNC = citext_smaller,
    STYPE = citext,
    SORTOP = <,
    PARALLEL = SAFE,
    COMBINEFUNC = citext_smaller
);

-- count(*) style, and a single option on the head line.
CREATE AGGREGATE my_count (*) (SFUNC = int8inc);

-- Argument names and modes are kept; types in their short names.
CREATE AGGREGATE weighted (IN value double precision, weight integer) (
    SFUNC = weighted_step, STYPE = internal, FINALFUNC = weighted_final,
    FINALFUNC_EXTRA, FINALFUNC_MODIFY = READ_WRITE,
    MSFUNC = weighted_step, MINVFUNC = weighted_inverse, MSTYPE = internal,
    MFINALFUNC = weighted_final, MINITCOND = '', MSSPACE = 64, SSPACE = -1,
    SERIALFUNC = weighted_serialize, DESERIALFUNC = weighted_deserialize
);

-- A type taken from a column.
CREATE AGGREGATE from_column (t.c%TYPE) (SFUNC = f, STYPE = int4);

-- Ordered-set aggregates: only aggregated arguments, and direct ones first.
CREATE AGGREGATE my_mode (ORDER BY anyelement) (SFUNC = ordered_set_transition, STYPE = internal, FINALFUNC = mode_final);
CREATE AGGREGATE my_percentile (fraction float8 ORDER BY character varying) (SFUNC = f, STYPE = internal);
CREATE AGGREGATE my_rank (VARIADIC "any" ORDER BY VARIADIC "any") (SFUNC = f, STYPE = internal, HYPOTHETICAL);
