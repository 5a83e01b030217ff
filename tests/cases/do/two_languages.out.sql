-- Two LANGUAGE options (refused when run): kept as written.
DO LANGUAGE plpgsql $$ BEGIN NULL; END$$ LANGUAGE 'sql';
