select * from t1 left join t2 on (t1.a = t2.a and t1.b = t2.b) left join t3 on t3.c = t2.c;
