create or replace aggregate sum2 (basetype = int4, sfunc = int4pl, stype = int4);
