select * from t for share of t nowait;
