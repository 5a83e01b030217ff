CREATE SERVER film_server FOREIGN DATA WRAPPER my_fdw OPTIONS (host 'foo', dbname 'foodb', port '5432');

create user mapping for bob server foo options (user 'bob')
;

create foreign data wrapper dummy no handler validator my_validator;

CREATE FOREIGN DATA WRAPPER postgres_fdw
  HANDLER postgres_fdw_handler
  VALIDATOR public.postgres_fdw_validator;


CREATE SERVER IF NOT EXISTS s TYPE 'x' VERSION '1.0' FOREIGN DATA WRAPPER w;

CREATE SERVER s2 VERSION NULL FOREIGN DATA WRAPPER w OPTIONS ("Host" 'h');

CREATE USER MAPPING IF NOT EXISTS FOR CURRENT_USER SERVER s;

CREATE USER MAPPING FOR USER SERVER s OPTIONS (user 'u', password 'secret');

ALTER USER MAPPING FOR PUBLIC SERVER s OPTIONS (SET a 'x', ADD b 'y', DROP c);

ALTER USER MAPPING FOR "Alice" SERVER s OPTIONS (SET password 'new');

CREATE SERVER s3 -- the archive
  FOREIGN DATA WRAPPER w OPTIONS (host 'h', /* standard port */ port '5432');
