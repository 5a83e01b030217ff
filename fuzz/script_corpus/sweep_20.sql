select a from t where a like 'x%' escape '\' and b similar to 'y' and c ilike any (array['a']);
