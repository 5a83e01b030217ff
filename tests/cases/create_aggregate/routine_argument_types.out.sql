create aggregate	"agg" (numeric) (
				sfunc = "my_acc" (int4, numeric),
				stype = numeric,
				finalfunc = "my_final" (int4)
			);
