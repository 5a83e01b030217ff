-- kept as written: each would lose or change a piece
CREATE ROLE r CREATEUSER;

CREATE ROLE r IN ROLE a,;

CREATE ROLE app.r LOGIN;

CREATE ROLE r RENAME TO s;

ALTER ROLE r RENAME s;

CREATE ROLE r CONNECTION LIMIT many;

CREATE ROLE r PASSWORD secret;

CREATE ROLE r WITH "login";

create role		"r" login;
