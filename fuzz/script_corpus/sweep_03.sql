select * from t1 natural join t2 cross join t3 full outer join t4 on t4.x = t1.x;
