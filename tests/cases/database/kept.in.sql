-- a signed value is not one token: the statement is kept as written
CREATE DATABASE d CONNECTION LIMIT -1   ;

-- the same sign in ALTER DATABASE is left to the generic layout
ALTER DATABASE d CONNECTION LIMIT -1;
