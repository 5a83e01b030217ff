-- A body that is no valid SQL is kept as written.
do language sql $$ select cast(x      '
   from t $$;

do language sql $$ select (1 $$;
