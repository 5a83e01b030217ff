select * from t where a = any(array[1,2]) and b is not distinct from c;
