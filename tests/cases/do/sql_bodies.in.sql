DO LANGUAGE sql $$
    INSERT INTO log VALUES (1);   -- first
    -- the second
    SELECT 2;
$$;
DO LANGUAGE sql 'select 1';
DO LANGUAGE sql $$ select 'two   
lines   '   
   from t $$;
DO LANGUAGE sql $$ select cast(x as integer) from t; select 1 /* spans
lines */ $$;
DO LANGUAGE sql $$ DO LANGUAGE sql 'select 1'; $$;
DO LANGUAGE sql $$ $$;
