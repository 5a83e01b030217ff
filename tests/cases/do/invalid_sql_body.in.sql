-- A body that is no valid SQL is kept as written.
DO LANGUAGE sql $$ select cast(x      '
   from t $$;
DO LANGUAGE sql $$ select (1 $$;
