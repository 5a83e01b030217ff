select a.b.c, (a).b from t a;
