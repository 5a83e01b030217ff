CREATE STATISTICS s1 (dependencies) ON a, b FROM t1;
create statistics if not exists s2 (ndistinct, mcv) on a, b from t2;
create statistics (mcv) on a, b from t3;
create statistics on a, b from t4;
CREATE STATISTICS public.s5 (NDISTINCT, "MCV") ON "A", b FROM s.t5;
CREATE STATISTICS s /* kinds */ (mcv) ON a, -- second
    b FROM t;
