select interval '1 day' * 2, now() at time zone 'utc', x collate "C" from t;
