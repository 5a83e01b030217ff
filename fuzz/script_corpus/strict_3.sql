-- Any is none.
select a - -@* -@ "b", a[2] from t;
