select $1, $2::int from t where c = $3;
