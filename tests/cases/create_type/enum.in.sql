CREATE TYPE nothing_yet AS ENUM ();

CREATE TYPE single AS ENUM ('only');

-- labels are copied exactly as written
CREATE TYPE spelled AS ENUM (E'it\'s', 'a''b', U&'\0041', 'two  blanks');
