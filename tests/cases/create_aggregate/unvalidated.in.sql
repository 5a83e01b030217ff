-- Anything after the options, an empty option, ORDER BY without the
-- aggregated arguments: kept.
CREATE AGGREGATE a (int4) (SFUNC = f, STYPE = int4) junk;
CREATE AGGREGATE a (int4) (SFUNC = f, , STYPE = int4);
CREATE AGGREGATE a (int4 ORDER BY) (SFUNC = f, STYPE = int4);
