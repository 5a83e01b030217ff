CREATE AGGREGATE agg (numeric) (SFUNC = my_acc(int, numeric), STYPE = numeric, FINALFUNC = my_final(integer));
