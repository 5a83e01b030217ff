-- Shapes the server rejects are kept as written
CREATE DOMAIN d AS DEFAULT 1;

CREATE DOMAIN d AS int NOT 5;

CREATE DOMAIN d AS int CHECK VALUE > 0;

CREATE DOMAIN d AS int CHECK (VALUE > 0;

CREATE DOMAIN d AS text COLLATE "C" COLLATE "POSIX";

create domain		"d"
	as		int4
	default		1 default 2;

CREATE DOMAIN d AS int CONSTRAINT;

CREATE DOMAIN d AS int DEFAULT;

CREATE DOMAIN d AS int CHECK (VALUE > 0) NOT VALID;
